#!/usr/bin/env python3
"""Checks a library file byte by byte against its format, for sarnic's tests.

  libcheck.py LIB [NAME=FILE]...

The library must start with "!<arch>\\n" and hold exactly the members given, in
this order; each member a 280-byte header (the name, "/", blanks to 256 bytes;
the "%ul" texts of the member's time stamp and of its image length, NUL-filled
to 12 and 10 bytes; "`\\n") followed directly by the image, which must equal
FILE byte for byte; no padding between members and nothing after the last.
Member images are measured with the object-file test reader (cofftool.py).
Exit 0 when all holds, else 1 with the first difference.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..',
                                'tests', 'tools'))
import cofftool  # noqa: E402


def ul(value, width):
    return (b'%ul' % value)[:width - 1].ljust(width, b'\0')


def check(lib, expected):
    with open(lib, 'rb') as f:
        buf = f.read()
    if buf[:8] != b'!<arch>\n':
        return 'bad magic'
    off = 8
    for name, path in expected:
        if off + 280 > len(buf):
            return f'member {name!r} missing'
        hdr = buf[off:off + 280]
        want_name = (name.encode('latin-1') + b'/').ljust(256, b' ')
        if hdr[:256] != want_name:
            return f'member at {off}: name field {hdr[:256].rstrip()!r}, want {name!r}'
        _, length = cofftool.read_object(buf, off + 280)
        timdat = struct.unpack_from('<I', buf, off + 280 + 4)[0]
        if hdr[256:268] != ul(timdat, 12):
            return f'member {name!r}: date field {hdr[256:268]!r}'
        if hdr[268:278] != ul(length, 10):
            return f'member {name!r}: size field {hdr[268:278]!r}, image is {length} bytes'
        if hdr[278:280] != b'`\n':
            return f'member {name!r}: bad header end'
        with open(path, 'rb') as f:
            image = f.read()
        if buf[off + 280:off + 280 + length] != image:
            return f'member {name!r}: image differs from {path}'
        off += 280 + length
    if off != len(buf):
        return f'{len(buf) - off} bytes after the last member'
    return None


def main(argv):
    expected = [tuple(a.split('=', 1)) for a in argv[2:]]
    problem = check(argv[1], expected)
    if problem:
        print(f'libcheck: {argv[1]}: {problem}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
