#!/usr/bin/env python3
"""Test-side reader and builder of object files, executables and libraries.

Written from the format tables alone (standard library only). Two commands:

  cofftool.py dump FILE            print FILE (object, executable or library) as JSON
  cofftool.py build DESC.json OUT  write an object file (or a library) from DESC

Object description (every key is optional; numbers may be given as ints or as
"0x.." strings; unspecified fields are 0):

  {
    "magic": 4672, "timdat": 0, "flags": 0,      # file header (f_magic default 0x1240)
    "old": false,                                # old layout: no optional header,
                                                 #   10-byte relocs, 6-byte line records
    "opthdr_size": 18,                           # f_opthdr (default 18, old layout 0)
    "opt": {"magic": 22136, "vstamp": 50100, "proc_type": 0,
            "rom_width_bits": 14, "ram_width_bits": 8},
    "sections": [
      {"name": ".code",                          # <= 8 chars inline, longer ones go
                                                 #   to the string table (added if absent)
       "name_offset": 4,                         # instead of "name": bytes 0-3 zero
       "paddr": 0, "vaddr": 0, "flags": 32,
       "data": "0a1b2c",                         # raw bytes in hex
       "size": 256,                              # s_size when there is no "data" (bss)
       "relocs": [[vaddr, symndx, offset, type]],        # old layout: [vaddr, symndx]
       "lines": [[srcndx, lnno, paddr, flags, fcnndx]],  # old layout: [paddr_or_symndx, lnno]
       "scnptr": .., "relptr": .., "lnnoptr": .., "nreloc": .., "nlnno": ..}  # overrides
    ],
    "symbols": [
      {"name": "main", "name_offset": 9, "value": 0, "scnum": 1, "type": 0x40,
       "sclass": 2, "numaux": 1,                 # numaux defaults to len(aux)
       "aux": [{"kind": "fcn", "x_lnnoptr": 0, "x_endndx": 3},
               {"kind": "calls", "x_calleendx": 4294967295},
               {"kind": "raw", "hex": "00" * 20}]}
    ],
    "strings": ["a_long_name", "prog.asm"],      # string table contents, in order
    "strtab_raw": "hex",                         # instead: exact bytes after the length
    "strtab_length": 13,                         # override of the length field
    "symptr": .., "nsyms": .., "nscns": ..,      # overrides of the file header
    "tail": "hex",                               # bytes appended to the image
    "truncate": 100                              # cut the image to this many bytes
  }

Aux kinds and fields: file (x_offset | "name", x_incline, x_flags; "inline": text
for the old layout), scn (x_scnlen, x_nreloc, x_nlinno), tag (x_size, x_endndx),
eos (x_tagndx, x_size), fcn (x_tagndx, x_size, x_lnnoptr, x_endndx, x_actscnum),
arr (x_tagndx, x_lnno, x_size, x_dimen: [4]), eobf (x_srcndx, x_lnno), bobf
(x_srcndx, x_lnno, x_endndx), var (x_tagndx, x_size), field (x_size), calls
(x_calleendx, x_is_interrupt), raw ("hex": 20 bytes).

Library description: {"members": [{"name": "a.o", "object": {..object..}} or
{"name": "a.o", "file": "path/to/a.o"}, optional "date" and "size" texts for the
header fields (default: "%ul" of f_timdat and of the image length)], "tail": "hex"}.

Example, one code section with a global symbol "main":
  {"opt": {"proc_type": 0x1234, "rom_width_bits": 14, "ram_width_bits": 8},
   "sections": [{"name": ".code", "flags": 32, "data": "0a28"}],
   "symbols": [{"name": "main", "scnum": 1, "sclass": 2}]}
"""
import json
import struct
import sys

FILHSZ, OPTHSZ, SCNHSZ, RELSZ, LINESZ, SYMESZ = 20, 18, 40, 12, 16, 20
STYP_BSS = 0x80
AUX_NAMES = {1: "file", 2: "scn", 3: "tag", 4: "eos", 5: "fcn", 6: "arr", 7: "eobf",
             8: "bobf", 9: "var", 10: "calls", 11: "field"}
ARMAG = b"!<arch>\n"


def num(v):
    if isinstance(v, str):
        return int(v, 0)
    return int(v or 0)


# ---------------------------------------------------------------- reading

def inline_name(field):
    return field.split(b"\0", 1)[0].decode("latin-1")


def first_aux_kind(sym):
    """Kind of a symbol's first auxiliary entry, by the documented rule."""
    if sym["numaux"] == 0:
        return 0
    t, sclass = sym["type"], sym["sclass"]
    slots = [(t >> (5 + 3 * k)) & 7 for k in range(9)]
    name = "" if sym["raw_name"][:4] == b"\0\0\0\0" else inline_name(sym["raw_name"])
    if sclass == 103:
        return 1
    if sclass == 102:
        return 4
    if 3 in slots:
        return 6
    if slots[0] == 2:
        return 5
    if sclass == 18:
        return 11
    if name in (".bf", ".bb"):
        return 8
    if name in (".ef", ".eb"):
        return 7
    if sclass in (10, 12, 15):
        return 3
    if t & 0x1F in (8, 9, 10):
        return 9
    if sclass == 109 or (sclass == 3 and sym["raw_name"][:1] == b"."):
        return 2
    return 0


def decode_aux(kind, b):
    u32 = lambda o: struct.unpack_from("<I", b, o)[0]
    u16 = lambda o: struct.unpack_from("<H", b, o)[0]
    if kind == 1:
        return {"x_offset": u32(0), "x_incline": u32(4), "x_flags": b[8]}
    if kind == 2:
        return {"x_scnlen": u32(0), "x_nreloc": u16(4), "x_nlinno": u16(6)}
    if kind == 3:
        return {"x_size": u16(6), "x_endndx": u32(12)}
    if kind == 4:
        return {"x_tagndx": u32(0), "x_size": u16(6)}
    if kind == 5:
        return {"x_tagndx": u32(0), "x_size": u32(4), "x_lnnoptr": u32(8), "x_endndx": u32(12),
                "x_actscnum": struct.unpack_from("<h", b, 16)[0]}
    if kind == 6:
        return {"x_tagndx": u32(0), "x_lnno": u16(4), "x_size": u16(6),
                "x_dimen": list(struct.unpack_from("<4H", b, 8))}
    if kind == 7:
        return {"x_srcndx": u32(0), "x_lnno": u16(4)}
    if kind == 8:
        return {"x_srcndx": u32(0), "x_lnno": u16(4), "x_endndx": u32(12)}
    if kind == 9:
        return {"x_tagndx": u32(0), "x_size": u16(6)}
    if kind == 10:
        return {"x_calleendx": u32(0), "x_is_interrupt": u32(4)}
    if kind == 11:
        return {"x_size": u16(6)}
    return {}


def read_object(buf, base=0):
    """Decodes the image that starts at buf[base]; returns (dict, image length)."""
    at = lambda o: base + o
    magic, nscns, timdat, symptr, nsyms, opthdr_size, flags = struct.unpack_from(
        "<HHIIIHH", buf, at(0))
    out = {"kind": "object",
           "filehdr": {"f_magic": magic, "f_nscns": nscns, "f_timdat": timdat,
                       "f_symptr": symptr, "f_nsyms": nsyms, "f_opthdr": opthdr_size,
                       "f_flags": flags}}
    if opthdr_size == OPTHSZ:
        m, vs, pt, rw, dw = struct.unpack_from("<HIIII", buf, at(FILHSZ))
        out["opthdr"] = {"magic": m, "vstamp": vs, "proc_type": pt,
                         "rom_width_bits": rw, "ram_width_bits": dw}
    else:
        out["opthdr"] = None
    raw_len = rel_count = line_count = 0
    sections = []
    for k in range(nscns):
        o = at(FILHSZ + opthdr_size + SCNHSZ * k)
        name_field = buf[o:o + 8]
        (paddr, vaddr, size, scnptr, relptr, lnnoptr, nreloc, nlnno,
         sflags) = struct.unpack_from("<IIIIIIHHI", buf, o + 8)
        s = {"number": k + 1, "paddr": paddr, "vaddr": vaddr, "s_size": size,
             "s_scnptr": scnptr, "s_relptr": relptr, "s_lnnoptr": lnnoptr,
             "s_nreloc": nreloc, "s_nlnno": nlnno, "s_flags": sflags}
        if name_field[:4] == b"\0\0\0\0":
            s["name_offset"] = struct.unpack_from("<I", name_field, 4)[0]
        else:
            s["name"] = inline_name(name_field)
        s["data"] = buf[at(scnptr):at(scnptr) + size].hex() if scnptr and size else ""
        if opthdr_size == OPTHSZ:
            s["relocs"] = [list(struct.unpack_from("<IIhH", buf, at(relptr) + RELSZ * j))
                           for j in range(nreloc)]
            s["lines"] = [list(struct.unpack_from("<IHIHI", buf, at(lnnoptr) + LINESZ * j))
                          for j in range(nlnno)]
        else:  # old layout: 10-byte relocations, 6-byte line records, as stored
            s["relocs"] = [list(struct.unpack_from("<II", buf, at(relptr) + 10 * j))
                           for j in range(nreloc)]
            s["lines"] = [list(struct.unpack_from("<IH", buf, at(lnnoptr) + 6 * j))
                          for j in range(nlnno)]
        if not sflags & STYP_BSS:
            raw_len += size
        rel_count += nreloc
        line_count += nlnno
        sections.append(s)
    out["sections"] = sections
    symbols = []
    i = 0
    while i < nsyms:
        o = at(symptr + SYMESZ * i)
        raw_name = buf[o:o + 8]
        value, scnum, stype, sclass, numaux = struct.unpack_from("<IhIbB", buf, o + 8)
        sym = {"index": i, "raw_name": raw_name, "value": value, "scnum": scnum,
               "type": stype, "sclass": sclass, "numaux": numaux}
        kind = first_aux_kind(sym)
        aux = []
        if kind and i + numaux < nsyms:
            for a in range(1, numaux + 1):
                ab = buf[o + SYMESZ * a:o + SYMESZ * (a + 1)]
                k = kind if a == 1 else 10
                aux.append(dict(kind=AUX_NAMES[k], **decode_aux(k, ab), hex=ab.hex()))
        if kind:
            i += numaux
        i += 1
        del sym["raw_name"]
        if raw_name[:4] == b"\0\0\0\0":
            sym["name_offset"] = struct.unpack_from("<I", raw_name, 4)[0]
        else:
            sym["name"] = inline_name(raw_name)
        sym["aux"] = aux
        symbols.append(sym)
    out["symbols"] = symbols
    # The string table follows the symbol table, or the line numbers when there is none.
    blocks_end = (FILHSZ + OPTHSZ + SCNHSZ * nscns + raw_len + RELSZ * rel_count +
                  LINESZ * line_count)
    strpos = symptr + SYMESZ * nsyms if nsyms else blocks_end
    length = struct.unpack_from("<I", buf, at(strpos))[0]
    table = buf[at(strpos) + 4:at(strpos) + max(length, 4)]
    strings, off = [], 4
    for piece in table.split(b"\0")[:-1] if table.endswith(b"\0") else table.split(b"\0"):
        strings.append([off, piece.decode("latin-1")])
        off += len(piece) + 1
    out["strtab_length"] = length
    out["strings"] = strings
    out["layout"] = {"sections": FILHSZ + OPTHSZ, "raw": FILHSZ + OPTHSZ + SCNHSZ * nscns,
                     "relocs": FILHSZ + OPTHSZ + SCNHSZ * nscns + raw_len,
                     "lines": FILHSZ + OPTHSZ + SCNHSZ * nscns + raw_len + RELSZ * rel_count,
                     "symbols": blocks_end, "strings": strpos}
    # Resolve names through the string table for convenience.
    by_off = {o: t for o, t in strings}
    for item in sections + symbols:
        if "name_offset" in item and item["name_offset"] in by_off:
            item["name"] = by_off[item["name_offset"]]
    return out, strpos + max(length, 4)


def read_library(buf):
    members, off = [], len(ARMAG)
    while off + 280 <= len(buf):
        hdr = buf[off:off + 280]
        name = hdr[:256].split(b"/", 1)[0].split(b"\0", 1)[0].decode("latin-1")
        obj, length = read_object(buf, off + 280)
        members.append({"name": name, "offset": off,
                        "ar_name": hdr[:256].hex(), "ar_date": hdr[256:268].hex(),
                        "ar_size": hdr[268:278].hex(), "ar_fmag": hdr[278:280].hex(),
                        "length": length, "object": obj})
        off += 280 + length
    return {"kind": "library", "members": members, "trailing": len(buf) - off}


def dump(path):
    with open(path, "rb") as f:
        buf = f.read()
    if buf[:8] == ARMAG:
        return read_library(buf)
    obj, length = read_object(buf)
    obj["file_length"] = len(buf)
    obj["image_length"] = length
    return obj


# ---------------------------------------------------------------- building

class StringTable:
    def __init__(self, strings):
        self.strings = list(strings)

    def offset(self, text):
        off = 4
        for s in self.strings:
            if s == text:
                return off
            off += len(s.encode("latin-1")) + 1
        self.strings.append(text)
        return off

    def data(self):
        return b"".join(s.encode("latin-1") + b"\0" for s in self.strings)


def name_field(item, strtab):
    if "name_offset" in item:
        return struct.pack("<II", 0, num(item["name_offset"]))
    name = item.get("name", "").encode("latin-1")
    if len(name) <= 8:
        return name.ljust(8, b"\0")
    return struct.pack("<II", 0, strtab.offset(item["name"]))


def encode_aux(a, strtab):
    kind = a.get("kind", "raw")
    g = lambda k: num(a.get(k, 0))
    if kind == "raw":
        return bytes.fromhex(a.get("hex", "")).ljust(20, b"\0")[:20]
    if kind == "file":
        if "inline" in a:
            return a["inline"].encode("latin-1").ljust(20, b"\0")[:20]
        off = strtab.offset(a["name"]) if "name" in a else g("x_offset")
        b = struct.pack("<IIB", off, g("x_incline"), g("x_flags"))
    elif kind == "scn":
        b = struct.pack("<IHH", g("x_scnlen"), g("x_nreloc"), g("x_nlinno"))
    elif kind == "tag":
        b = struct.pack("<6xH4xI", g("x_size"), g("x_endndx"))
    elif kind in ("eos", "var"):
        b = struct.pack("<I2xH", g("x_tagndx"), g("x_size"))
    elif kind == "fcn":
        b = struct.pack("<IIIIh", g("x_tagndx"), g("x_size"), g("x_lnnoptr"), g("x_endndx"),
                        g("x_actscnum"))
    elif kind == "arr":
        dims = [num(d) for d in a.get("x_dimen", [0, 0, 0, 0])]
        b = struct.pack("<IHH4H", g("x_tagndx"), g("x_lnno"), g("x_size"), *dims)
    elif kind == "eobf":
        b = struct.pack("<IH", g("x_srcndx"), g("x_lnno"))
    elif kind == "bobf":
        b = struct.pack("<IH6xI", g("x_srcndx"), g("x_lnno"), g("x_endndx"))
    elif kind == "field":
        b = struct.pack("<6xH", g("x_size"))
    elif kind == "calls":
        b = struct.pack("<II", g("x_calleendx"), g("x_is_interrupt"))
    else:
        raise ValueError("unknown aux kind " + kind)
    return b.ljust(20, b"\0")


def build_object(d):
    old = bool(d.get("old", False))
    strtab = StringTable(d.get("strings", []))
    sections = d.get("sections", [])
    symbols = d.get("symbols", [])
    opthdr_size = num(d.get("opthdr_size", 0 if old else OPTHSZ))
    rel_size, line_size = (10, 6) if old else (RELSZ, LINESZ)

    # Symbols first: their names may add strings.
    sym_bytes = b""
    for s in symbols:
        aux = s.get("aux", [])
        sym_bytes += name_field(s, strtab) + struct.pack(
            "<IhIbB", num(s.get("value")), num(s.get("scnum")), num(s.get("type")),
            num(s.get("sclass")), num(s.get("numaux", len(aux))))
        for a in aux:
            sym_bytes += encode_aux(a, strtab)
    nsyms = len(sym_bytes) // SYMESZ
    names = [name_field(s, strtab) for s in sections]

    head = FILHSZ + opthdr_size
    raw_start = head + SCNHSZ * len(sections)
    datas = []
    for s in sections:
        data = bytes.fromhex(s.get("data", ""))
        datas.append(data)
    raw_len = sum(len(x) for x in datas)
    rel_start = raw_start + raw_len
    nrel = sum(len(s.get("relocs", [])) for s in sections)
    line_start = rel_start + rel_size * nrel
    nline = sum(len(s.get("lines", [])) for s in sections)
    sym_start = line_start + line_size * nline

    hdrs = b""
    raw = rel = lines = b""
    for s, nm, data in zip(sections, names, datas):
        relocs, lns = s.get("relocs", []), s.get("lines", [])
        size = len(data) if "data" in s else num(s.get("size", 0))
        scnptr = raw_start + len(raw) if data else 0
        relptr = rel_start + len(rel) if relocs else 0
        lnnoptr = line_start + len(lines) if lns else 0
        raw += data
        for r in relocs:
            r = [num(x) for x in r]
            rel += struct.pack("<II", r[0], r[1]) + (
                b"\0\0" if old else struct.pack("<hH", r[2], r[3]))
        for ln in lns:
            ln = [num(x) for x in ln]
            lines += (struct.pack("<IH", *ln[:2]) if old else struct.pack("<IHIHI", *ln))
        hdrs += nm + struct.pack(
            "<IIIIIIHHI", num(s.get("paddr")), num(s.get("vaddr")), num(s.get("s_size", size)),
            num(s.get("scnptr", scnptr)), num(s.get("relptr", relptr)),
            num(s.get("lnnoptr", lnnoptr)), num(s.get("nreloc", len(relocs))),
            num(s.get("nlnno", len(lns))), num(s.get("flags")))

    if "strtab_raw" in d:
        table = bytes.fromhex(d["strtab_raw"])
    else:
        table = strtab.data()
    length = num(d.get("strtab_length", 4 + len(table)))
    fh = struct.pack("<HHIIIHH", num(d.get("magic", 0x1240)), num(d.get("nscns", len(sections))),
                     num(d.get("timdat")), num(d.get("symptr", sym_start if nsyms else 0)),
                     num(d.get("nsyms", nsyms)), opthdr_size, num(d.get("flags")))
    o = d.get("opt", {})
    opt = b""
    if opthdr_size:
        opt = struct.pack("<HIIII", num(o.get("magic", 0x5678)), num(o.get("vstamp")),
                          num(o.get("proc_type")), num(o.get("rom_width_bits")),
                          num(o.get("ram_width_bits")))[:opthdr_size].ljust(opthdr_size, b"\0")
    image = (fh + opt + hdrs + raw + rel + lines + sym_bytes + struct.pack("<I", length) + table +
             bytes.fromhex(d.get("tail", "")))
    if "truncate" in d:
        image = image[:num(d["truncate"])]
    return image


def ar_number(value, width):
    text = (b"%ul" % value)[:width - 1]
    return text.ljust(width, b"\0")


def build_library(d):
    out = bytearray(ARMAG)
    for m in d["members"]:
        if "file" in m:
            with open(m["file"], "rb") as f:
                image = f.read()
        else:
            image = build_object(m["object"])
        name = m["name"].encode("latin-1")[:255] + b"/"
        timdat = struct.unpack_from("<I", image, 4)[0] if len(image) >= 8 else 0
        date = m["date"].encode("latin-1").ljust(12, b"\0") if "date" in m else ar_number(timdat, 12)
        size = (m["size"].encode("latin-1").ljust(10, b"\0") if "size" in m
                else ar_number(len(image), 10))
        out += name.ljust(256, b" ") + date[:12] + size[:10] + b"`\n" + image
    out += bytes.fromhex(d.get("tail", ""))
    return bytes(out)


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        json.dump(dump(argv[2]), sys.stdout, indent=1, sort_keys=True)
        sys.stdout.write("\n")
        return 0
    if len(argv) == 4 and argv[1] == "build":
        with open(argv[2]) as f:
            d = json.load(f)
        image = build_library(d) if "members" in d else build_object(d)
        with open(argv[3], "wb") as f:
            f.write(image)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
