"""Checks that a shared object exports no writable data: every data symbol it
defines lies in read-only sections (or in those made read-only after
relocation). libkvcom.so binds its own symbols to itself; a program that
copied one of its variables into its own data would otherwise see a second
copy of it, with a state of its own.

usage: exported_data.py LIBRARY"""
import struct
import sys

SHT_DYNSYM = 11
STT_OBJECT, STT_TLS = 1, 6
SHN_UNDEF, SHN_LORESERVE = 0, 0xFF00
# Read-only after the loader's relocation, or read-only outright.
READ_ONLY = {".rodata", ".data.rel.ro", ".data.rel.ro.local"}


def sections(data):
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_at = headers[shstrndx][4]

    def name(offset):
        end = data.index(b"\0", names_at + offset)
        return data[names_at + offset:end].decode()

    return [(name(h[0]),) + h for h in headers]


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit(f"{path}: not a 64-bit little-endian ELF file")
    secs = sections(data)
    dynsym = next(s for s in secs if s[2] == SHT_DYNSYM)
    strtab = secs[dynsym[7]]
    offset, size, entsize = dynsym[5], dynsym[6], dynsym[10]
    bad = []
    for at in range(offset + entsize, offset + size, entsize):
        st_name, st_info, _, st_shndx, _, _ = struct.unpack_from("<IBBHQQ", data, at)
        if st_info & 0xF not in (STT_OBJECT, STT_TLS) or st_shndx in (SHN_UNDEF,) or st_shndx >= SHN_LORESERVE:
            continue
        section = secs[st_shndx][0]
        if section not in READ_ONLY:
            end = data.index(b"\0", strtab[5] + st_name)
            bad.append(f"{data[strtab[5] + st_name:end].decode()} in {section}")
    for line in bad:
        print(f"{path}: exports writable data: {line}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
