#!/usr/bin/env python3
"""Independent reader of COD symbolic-debug files, for tests.

Written from the record tables of the format, not from the C++ code.

  codtool.py dump FILE     everything in the file, one line per item: length,
                           each directory's fields and Index, each table's first
                           and last block and its records, and per range its line
                           records, memory map and code blocks (texts as JSON strings)
  codtool.py image FILE    the used program bytes, one "ADDRESS BYTE" line each
                           (hexadecimal), from the memory maps and code blocks

Layout: 512-byte blocks; block n at offset 512*n. Directory (block 0 first, chained
by NextDir) little-endian; long-symbol values and debug-message addresses big-endian.
Exit status 1 with a message on standard error for a malformed file.
"""
import json
import struct
import sys

BLOCK = 512

# (name, offset, struct format) of every directory field after Index.
DIRECTORY_FIELDS = [
    ("SourceLen", 256, "b"), ("Source", 257, "63s"),
    ("DateLen", 320, "b"), ("Date", 321, "7s"), ("Time", 328, "<h"),
    ("VersionLen", 330, "b"), ("Version", 331, "19s"),
    ("CompilerLen", 350, "b"), ("Compiler", 351, "11s"),
    ("NoticeLen", 362, "b"), ("Notice", 363, "63s"),
    ("SymTab", 426, "<h"), ("SymEnd", 428, "<h"),
    ("NamTab", 430, "<h"), ("NamEnd", 432, "<h"),
    ("LineTab", 434, "<h"), ("LineEnd", 436, "<h"),
    ("AddrSize", 438, "b"), ("HighAddr", 439, "<h"), ("NextDir", 441, "<h"),
    ("MemMapOfs", 443, "<h"), ("MemMapEnd", 445, "<h"),
    ("LocalVars", 447, "<h"), ("LocalEnd", 449, "<h"), ("CodType", 451, "<h"),
    ("ProcessorLen", 453, "b"), ("Processor", 454, "8s"),
    ("LSymTab", 462, "<h"), ("LSymEnd", 464, "<h"),
    ("MessTab", 466, "<h"), ("MessEnd", 468, "<h"),
    ("IsExtended", 470, "b"), ("Spare", 471, "41s"),
]
TEXTS = {"Source": "SourceLen", "Date": "DateLen", "Version": "VersionLen",
         "Compiler": "CompilerLen", "Notice": "NoticeLen", "Processor": "ProcessorLen"}


class Malformed(Exception):
    pass


class CodFile:
    def __init__(self, data):
        self.data = data

    def block(self, number, what):
        if number < 0 or (number + 1) * BLOCK > len(self.data):
            raise Malformed("%s: block %d is not in the file" % (what, number))
        return self.data[number * BLOCK:(number + 1) * BLOCK]

    def directory(self, number):
        raw = self.block(number, "directory")
        d = {"block": number, "Index": list(struct.unpack_from("<128h", raw, 0))}
        for name, offset, fmt in DIRECTORY_FIELDS:
            value = struct.unpack_from(fmt, raw, offset)[0]
            if name in TEXTS:
                length = struct.unpack_from("b", raw, offset - 1)[0]
                value = value[:max(length, 0)].decode("latin-1")
            elif name == "Spare":
                value = list(value)
            d[name] = value
        return d

    def run(self, first, last, what):
        """Blocks of a table: none when first is 0 or last is below first."""
        if first == 0 or last < first:
            return []
        return [(n, self.block(n, what)) for n in range(first, last + 1)]


def fixed_records(blocks, size, decode, empty):
    """Every slot of every block that `empty` does not pass over, decoded."""
    out = []
    for _, raw in blocks:
        for at in range(0, BLOCK - size + 1, size):
            slot = raw[at:at + size]
            if not empty(slot):
                out.append(decode(slot))
    return out


def symbol(raw):
    n = raw[0]
    if n > 12:
        raise Malformed("short symbol name length %d" % n)
    t, v = struct.unpack_from("<Bh", raw, 13)
    return {"name": raw[1:1 + n].decode("latin-1"), "type": t, "value": v}


def source_name(raw):
    n = raw[0]
    if n > 63:
        raise Malformed("source name length %d" % n)
    return {"name": raw[1:1 + n].decode("latin-1")}


def line_info(raw):
    f, flags, line, addr = struct.unpack("<bBhh", raw)
    return {"file": f, "flags": flags, "line": line, "address": addr & 0xFFFF}


def memory_map(raw):
    start, last = struct.unpack("<HH", raw)
    return {"start": start, "last": last}


def long_symbols(blocks):
    out = []
    for _, raw in blocks:
        at = 0
        while at < BLOCK:
            n = struct.unpack_from("b", raw, at)[0]
            if n < 1:
                break
            if at + n + 7 > BLOCK:
                raise Malformed("long symbol runs past its block")
            name = raw[at + 1:at + 1 + n].split(b"\0")[0].decode("latin-1")
            t, = struct.unpack_from("<h", raw, at + 1 + n)
            v, = struct.unpack_from(">i", raw, at + 3 + n)
            out.append({"name": name, "length": n, "type": t, "value": v})
            at += n + 7
    return out


def debug_messages(blocks):
    out = []
    for _, raw in blocks:
        at = 0
        while at + 6 <= BLOCK and raw[at + 5] != 0:
            n = raw[at + 5]
            if at + 6 + n > BLOCK:
                raise Malformed("debug message runs past its block")
            addr, = struct.unpack_from(">i", raw, at)
            text = raw[at + 6:at + 6 + n].split(b"\0")[0].decode("latin-1")
            out.append({"address": addr, "type": chr(raw[at + 4]), "text": text})
            at += 6 + n
    return out


def local_groups(blocks):
    groups = []
    for _, raw in blocks:
        for at in range(0, BLOCK, 16):
            entry = raw[at:at + 16]
            if entry[1] == 0:
                break
            if entry[1:8] == b"__LOCAL":
                start, end = struct.unpack_from("<ii", entry, 8)
                groups.append({"start": start, "end": end, "symbols": []})
            elif not groups:
                raise Malformed("local symbol before any group")
            else:
                groups[-1]["symbols"].append(symbol(entry))
    return groups


def span(blocks):
    return [blocks[0][0], blocks[-1][0]] if blocks else [0, 0]


def dump(data):
    cod = CodFile(data)
    dirs, seen, number = [], set(), 0
    while True:
        if number in seen:
            raise Malformed("directory chain loops back to block %d" % number)
        seen.add(number)
        dirs.append(cod.directory(number))
        number = dirs[-1]["NextDir"]
        if number == 0:
            break
    d0 = dirs[0]
    out = {"length": len(data), "blocks": len(data) // BLOCK, "directories": dirs}
    tables = {}

    def table(name, first, last, reader):
        blocks = cod.run(first, last, name)
        tables[name] = {"span": span(blocks), "records": reader(blocks)}

    table("symbols", d0["SymTab"], d0["SymEnd"],
          lambda b: fixed_records(b, 16, symbol, lambda s: s[0] == 0))
    table("source_names", d0["NamTab"], d0["NamEnd"],
          lambda b: fixed_records(b, 64, source_name, lambda s: s[0] == 0))
    table("long_symbols", d0["LSymTab"], d0["LSymEnd"], long_symbols)
    table("local_groups", d0["LocalVars"], d0["LocalEnd"], local_groups)
    table("debug_messages", d0["MessTab"], d0["MessEnd"], debug_messages)
    out["tables"] = tables
    out["ranges"] = []
    for d in dirs:
        lines = cod.run(d["LineTab"], d["LineEnd"], "line records")
        maps = cod.run(d["MemMapOfs"], d["MemMapEnd"], "memory map")
        code = {}
        for slot, b in enumerate(d["Index"]):
            if b > 0:
                code[slot] = {"block": b, "bytes": cod.block(b, "code").hex()}
        out["ranges"].append({
            "HighAddr": d["HighAddr"],
            "lines": {"span": span(lines), "records": fixed_records(
                lines, 6, line_info, lambda s: s[0] == 0 and s[2:6] == bytes(4))},
            "memory_map": {"span": span(maps), "records": fixed_records(
                maps, 4, memory_map, lambda s: s == bytes(4))},
            "code": code,
        })
    return out


def image(data):
    """Used bytes: for each range, each memory-map stretch, read through Index."""
    info = dump(data)
    lines = []
    for r in info["ranges"]:
        base = (r["HighAddr"] & 0xFFFF) << 16
        for m in r["memory_map"]["records"]:
            for offset in range(m["start"], m["last"] + 1):
                block = r["code"].get(offset >> 9)
                if block is None:
                    raise Malformed("mapped byte 0x%x has no code block" % (base + offset))
                byte = bytes.fromhex(block["bytes"])[offset & 0x1FF]
                lines.append("%06x %02x" % (base + offset, byte))
    return "\n".join(lines) + ("\n" if lines else "")


def text(value):
    return json.dumps(value)


def render(info):
    """One line per item: a keyword, then its values; texts are JSON strings."""
    out = ["length %d blocks %d" % (info["length"], info["blocks"])]
    for d in info["directories"]:
        fields = []
        for name, _, _ in DIRECTORY_FIELDS:
            if name in ("Spare",) or name in TEXTS.values():
                continue
            value = d[name]
            fields.append("%s=%s" % (name, text(value) if name in TEXTS else value))
        out.append("directory %d %s" % (d["block"], " ".join(fields)))
        used = ["%d:%d" % (i, b) for i, b in enumerate(d["Index"]) if b != 0]
        out.append("index %d %s" % (d["block"], " ".join(used)))
        if any(d["Spare"]):
            out.append("spare %d %s" % (d["block"], bytes(d["Spare"]).hex()))
    for name, t in info["tables"].items():
        out.append("table %s %d %d" % (name, t["span"][0], t["span"][1]))
    for r in info["tables"]["symbols"]["records"]:
        out.append("symbol %s %d %d" % (text(r["name"]), r["type"], r["value"]))
    for r in info["tables"]["source_names"]["records"]:
        out.append("source_name %s" % text(r["name"]))
    for r in info["tables"]["long_symbols"]["records"]:
        out.append("long_symbol %s %d %d %d" % (text(r["name"]), r["length"], r["type"], r["value"]))
    for g in info["tables"]["local_groups"]["records"]:
        out.append("local_group %d %d %d" % (g["start"], g["end"], len(g["symbols"])))
        for r in g["symbols"]:
            out.append("local_symbol %s %d %d" % (text(r["name"]), r["type"], r["value"]))
    for r in info["tables"]["debug_messages"]["records"]:
        out.append("debug_message %d %s %s" % (r["address"], text(r["type"]), text(r["text"])))
    for k, r in enumerate(info["ranges"]):
        out.append("range %d HighAddr=%d lines %d %d memory_map %d %d" % (
            k, r["HighAddr"], r["lines"]["span"][0], r["lines"]["span"][1],
            r["memory_map"]["span"][0], r["memory_map"]["span"][1]))
        for x in r["lines"]["records"]:
            out.append("line %d %d 0x%02x %d 0x%04x" % (k, x["file"], x["flags"], x["line"], x["address"]))
        for m in r["memory_map"]["records"]:
            out.append("memory_map %d 0x%04x 0x%04x" % (k, m["start"], m["last"]))
        for slot, c in sorted(r["code"].items()):
            out.append("code %d %d %d %s" % (k, slot, c["block"], c["bytes"]))
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3 or argv[1] not in ("dump", "image"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "rb") as f:
        data = f.read()
    try:
        sys.stdout.write(render(dump(data)) if argv[1] == "dump" else image(data))
    except Malformed as e:
        sys.stderr.write("codtool: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
