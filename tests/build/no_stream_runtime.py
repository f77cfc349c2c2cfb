"""Checks that a program or module with its own copy of the C++ runtime holds
none of the runtime's stream, locale or path machinery: each such copy costs
every short run that maps it pages of relocated tables and, once a stream is
made, the locale's start. Looks for the machinery's symbols in the object's
symbol table.

usage: no_stream_runtime.py OBJECT"""
import struct
import sys

SHT_SYMTAB = 2
# Mangled name parts of std::locale, std::ios_base and std::filesystem.
MACHINERY = (b"St6locale", b"St8ios_base", b"St10filesystem")


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit(f"{path}: not a 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    symtab = next((h for h in headers if h[1] == SHT_SYMTAB), None)
    if symtab is None:
        sys.exit(f"{path}: no symbol table to look in")
    strings = headers[symtab[6]]
    names_at = strings[4]
    found = set()
    for at in range(symtab[4], symtab[4] + symtab[5], symtab[9]):
        st_name, = struct.unpack_from("<I", data, at)
        name = data[names_at + st_name:data.index(b"\0", names_at + st_name)]
        if any(part in name for part in MACHINERY):
            found.add(name.decode())
    for name in sorted(found)[:20]:
        print(f"{path}: holds {name}")
    if found:
        print(f"{path}: {len(found)} symbols of the stream, locale or path machinery")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
