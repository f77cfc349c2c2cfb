#!/usr/bin/env python3
"""Independent reader for the hex converter's tests.

Reads Intel HEX files and the program bytes of an executable object file, each
from its format description, and compares the two images.

  hextool.py compare EXE (--hex FILE | --split LOW HIGH) [--range B-E]... [--lenient]
      Exit 0 when the hex image equals the executable's program bytes (code and
      romdata sections at byte address = location address x bytes per location,
      an odd count on a word core padded with 0x00, only locations inside the
      ranges when any are given). --split merges an INHX8S pair: the record
      addresses are word addresses, the low file holds each word's first byte.
      Strict mode (the default) also checks the layout the converter promises:
      CR LF line ends, upper-case digits, at most 16 data bytes per record, no
      record across a 16-byte boundary, the end record last. --lenient accepts
      LF lines and any valid record layout (for files rewritten by other tools).
  hextool.py dump FILE [--lenient]
      Prints the image, one "address: bytes" line per run.
"""
import argparse
import struct
import sys


class HexError(Exception):
    pass


def read_hex(path, strict):
    """Returns {address: byte} of one Intel HEX file."""
    with open(path, 'rb') as f:
        raw = f.read()
    if strict and raw and not raw.endswith(b'\r\n'):
        raise HexError(f'{path}: last line does not end in CR LF')
    lines = raw.split(b'\n')
    if lines and lines[-1] == b'':
        lines.pop()
    image = {}
    upper = 0  # extended linear (type 04) or segment (type 02) base
    ended = False
    for number, line in enumerate(lines, 1):
        where = f'{path}:{number}'
        if line.endswith(b'\r'):
            line = line[:-1]
        elif strict:
            raise HexError(f'{where}: line does not end in CR LF')
        if ended:
            raise HexError(f'{where}: record after the end record')
        text = line.decode('ascii')
        if not text.startswith(':') or len(text) < 11 or len(text) % 2 == 0:
            raise HexError(f'{where}: not a record: {text!r}')
        if strict and text != text.upper():
            raise HexError(f'{where}: lower-case digits')
        fields = bytes.fromhex(text[1:])
        count, address, rtype = fields[0], struct.unpack('>H', fields[1:3])[0], fields[3]
        data = fields[4:-1]
        if len(data) != count:
            raise HexError(f'{where}: count {count} but {len(data)} data bytes')
        if sum(fields) & 0xFF:
            raise HexError(f'{where}: bad checksum')
        if rtype == 0x00:
            if strict and (count > 16 or (address & 0xF) + count > 16):
                raise HexError(f'{where}: record crosses a 16-byte boundary')
            for i, b in enumerate(data):
                at = upper + ((address + i) & 0xFFFF)
                if at in image:
                    raise HexError(f'{where}: address 0x{at:X} written twice')
                image[at] = b
        elif rtype == 0x01:
            if count != 0 or address != 0:
                raise HexError(f'{where}: malformed end record')
            ended = True
        elif rtype == 0x04 and count == 2:
            upper = struct.unpack('>H', data)[0] << 16
        elif not strict and rtype == 0x02 and count == 2:
            upper = struct.unpack('>H', data)[0] << 4
        elif not strict and rtype in (0x03, 0x05):
            pass
        else:
            raise HexError(f'{where}: unexpected record type {rtype:02X}')
    if not ended:
        raise HexError(f'{path}: no end record')
    return image


def merge_split(low, high):
    image = {}
    for word, b in low.items():
        image[2 * word] = b
    for word, b in high.items():
        image[2 * word + 1] = b
    return image


# Object file layout: 20-byte file header, 18-byte optional header, 40-byte
# section headers; all little-endian.
FILHDR = struct.Struct('<HHIIIHH')
OPTHDR = struct.Struct('<HIIII')
SCNHDR = struct.Struct('<8sIIIIIIHHI')
CODE, IDATA, UDATA, ROMDATA, ACTREC = 0x20, 0x40, 0x80, 0x100, 0x10000


def section_kind(flags):
    for bit in (CODE, IDATA, UDATA, ROMDATA, ACTREC):
        if flags & bit:
            return bit
    return 0


def program_image(path, ranges):
    """Returns {byte address: byte} of an executable's code and romdata sections."""
    with open(path, 'rb') as f:
        raw = f.read()
    magic, nscns, _, _, _, opthdr_size, _ = FILHDR.unpack_from(raw, 0)
    if opthdr_size != OPTHDR.size:
        raise HexError(f'{path}: no optional header')
    rom_width_bits = OPTHDR.unpack_from(raw, FILHDR.size)[3]
    unit = (rom_width_bits + 7) // 8
    image = {}
    for n in range(nscns):
        (_, paddr, _, size, scnptr, _, _, _, _, flags) = SCNHDR.unpack_from(
            raw, FILHDR.size + OPTHDR.size + n * SCNHDR.size)
        if section_kind(flags) not in (CODE, ROMDATA):
            continue
        data = raw[scnptr:scnptr + size] if scnptr else b''
        if len(data) != size and scnptr:
            raise HexError(f'{path}: section {n + 1} runs past the end of the file')
        if unit != 1 and len(data) % 2:
            data += b'\0'
        for i, b in enumerate(data):
            at = unit * paddr + i
            if ranges and not any(lo <= at // unit <= hi for lo, hi in ranges):
                continue
            image[at] = b
    return image


def runs(image):
    out = []
    for at in sorted(image):
        if out and out[-1][0] + len(out[-1][1]) == at:
            out[-1][1].append(image[at])
        else:
            out.append((at, [image[at]]))
    return out


def show(image):
    return '\n'.join(f'{at:08X}: ' + ' '.join(f'{b:02X}' for b in data) for at, data in runs(image))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest='command', required=True)
    compare = sub.add_parser('compare')
    compare.add_argument('exe')
    group = compare.add_mutually_exclusive_group(required=True)
    group.add_argument('--hex')
    group.add_argument('--split', nargs=2, metavar=('LOW', 'HIGH'))
    compare.add_argument('--range', action='append', default=[])
    compare.add_argument('--lenient', action='store_true')
    dump = sub.add_parser('dump')
    dump.add_argument('file')
    dump.add_argument('--lenient', action='store_true')
    args = parser.parse_args()
    try:
        if args.command == 'dump':
            print(show(read_hex(args.file, not args.lenient)))
            return 0
        ranges = []
        for text in args.range:
            lo, hi = text.split('-')
            ranges.append((int(lo, 0), int(hi, 0)))
        strict = not args.lenient
        if args.hex:
            got = read_hex(args.hex, strict)
        else:
            got = merge_split(read_hex(args.split[0], strict), read_hex(args.split[1], strict))
        want = program_image(args.exe, ranges)
    except HexError as e:
        print(f'hextool: {e}')
        return 2
    if got != want:
        print('hex image differs from the program bytes')
        print('hex:\n' + show(got))
        print('program:\n' + show(want))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
