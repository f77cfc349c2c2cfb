#!/usr/bin/env python3
"""Writes devices.def, the master device list, from the naming and geometry rules below.

This script is the source of the list; devices.def is its output, checked in so that
the build needs no Python. Change the rules here and regenerate:
    python3 gen_devices.py > ../devices.def
mgprocListTest regenerates the file and fails when the two differ.
"""

# Device numbers of each family, in the runs the database fixes.
RUNS = [(1, 1, 'M'), (2, 13, 'B'), (14, 15, 'M'), (16, 17, 'B'), (18, 19, 'M'),
        (20, 23, 'B'), (24, 30, 'M'), (31, 37, 'B'), (38, 40, 'M'), (41, 47, 'B'),
        (48, 101, 'M'), (102, 111, 'B'), (112, 119, 'M'), (120, 124, 'B'),
        (125, 174, 'M'), (175, 175, 'B'), (176, 177, 'M'), (178, 188, 'H'),
        (189, 319, 'E'), (320, 321, 'B'), (322, 324, 'M')]


def ids_of(family):
    return [i for lo, hi, f in RUNS if f == family for i in range(lo, hi + 1)]


def spread(pairs):
    """[(value, count), ...] -> list of values, ascending as given."""
    return [v for v, n in pairs for _ in range(n)]


def ceil_div(a, b):
    return (a + b - 1) // b


def pow2_at_least(n):
    p = 1
    while p < n:
        p *= 2
    return p


VARIANTS1 = ['A', 'B', 'L', 'T']
VARIANTS2 = ['LA', 'LT', 'XA', 'XT']


def name_of(prefix, length, serial3, serial4, index):
    """Family prefix, a serial number and variant letters, to the wanted length."""
    if length == 5:
        return f'{prefix}{serial3}'
    if length == 6:
        return f'{prefix}{serial3}{VARIANTS1[index % 4]}'
    if length == 7:
        return f'{prefix}{serial4}{VARIANTS1[index % 4]}'
    return f'{prefix}{serial4}{VARIANTS2[index % 4]}'


def row(name, pid, code, core, prog, pages, data, banks, sfr, listed, maxrom,
        banklim, bankcnt, eeprom, access, ext, cfgaddr, cfgonly):
    return dict(name=name, pid=pid, code=code, core=core, prog=prog, pages=pages,
                data=data, banks=banks, sfr=sfr, listed=listed, maxrom=maxrom,
                banklim=banklim, bankcnt=bankcnt, eeprom=eeprom, access=access,
                ext=ext, cfgaddr=cfgaddr, cfgonly=cfgonly)


def base12():
    ids = ids_of('B')
    prog = spread([(256, 3), (384, 1), (512, 19), (1024, 16), (2048, 11)])
    data = spread([(32, 26), (64, 8), (80, 1), (128, 14), (256, 1)])
    sfr = spread([(6, 15), (7, 27), (8, 1), (9, 2), (12, 1), (15, 4)])
    rows = []
    for i, pid in enumerate(ids):
        length = 5 if i < 25 else 6
        prefix = 'kb' if i in (40, 41) else 'KB'
        name = name_of(prefix, length, 120 + 3 * i, None, i)
        banks = ceil_div(data[i], 32)
        eeprom = 0x3F if i in (12, 20, 30, 44) else 0
        rows.append(row(name, pid, 0x0500 + 0x10 * i, 1, prog[i], ceil_div(prog[i], 512),
                        data[i], banks, sfr[i], 0 if i in (40, 41) else 1, prog[i] - 1,
                        0x1F, pow2_at_least(banks), eeprom, 0, 0, 0, 0))
    return rows


def mid14():
    ids = ids_of('M')
    prog = spread([(512, 8), (1024, 25), (2048, 42), (4096, 39), (6144, 2), (8192, 16)])
    data = spread([(128, 1), (256, 67), (512, 64)])
    rows = []
    for i, pid in enumerate(ids):
        sfr = 11 if 1 <= i <= 6 else 63 if i >= 129 else 31
        if sfr == 11:
            banklim = 0x2F
        elif sfr == 63:
            banklim = 0x4F
        elif data[i] == 128:
            banklim = 0x6F
        else:
            banklim = 0x7F
        length = 5 if i < 12 else 6 if i < 92 else 7
        name = name_of('KM', length, 310 + 3 * i, 3000 + 6 * i, i)
        banks = ceil_div(data[i], 128)
        if data[i] == 512:
            eeprom = [0xFF, 0x7F, 0][i % 3]
        else:
            eeprom = 0x3F if i % 3 == 0 else 0
        two_config_words = 1 if prog[i] >= 6144 else 0
        rows.append(row(name, pid, 0x1000 + 0x20 * i, 2, prog[i], ceil_div(prog[i], 2048),
                        data[i], banks, sfr, 0 if i == 0 else 1, prog[i] - 1, banklim,
                        max(2, banks), eeprom, 0, 0, two_config_words, 0))
    return rows


def high16():
    ids = ids_of('H')
    prog = spread([(2048, 3), (4096, 2), (8192, 2), (16384, 4)])
    data = spread([(1024, 6), (2048, 5)])
    rows = []
    for i, pid in enumerate(ids):
        banks = ceil_div(data[i], 256)
        rows.append(row(name_of('KH', 6, 700 + 3 * i, None, i), pid, 0x6000 + 0x40 * i,
                        3 if i == 0 else 4, prog[i], ceil_div(prog[i], 8192), data[i],
                        banks, 31, 1, prog[i] - 1, 0xFF, banks, 0, 0, 0, 0, 0))
    return rows


ENH_MAX_ROM = 0x1FFFFF


def enh16():
    ids = ids_of('E')
    prog = spread([(4096, 7), (8192, 13), (12288, 2), (16384, 24), (24576, 4), (32768, 25),
                   (49152, 11), (65528, 3), (65536, 15), (98296, 3), (98304, 3),
                   (131064, 3), (131072, 5), (2097152, 11), (0, 2)])
    data = spread([(256, 7), (512, 13), (640, 2), (768, 24), (1024, 4), (1408, 2),
                   (1536, 18), (2048, 6), (3328, 10), (3840, 8), (3936, 29), (3968, 8)])
    low_codes = [0x4600 + 0x10 * k for k in range(11)]
    high_codes = [0x8042 + 0x10 * k for k in range(119)]
    rows = []
    for i, pid in enumerate(ids):
        if 46 <= i <= 56:
            code = low_codes[i - 46]
        elif i == 130:
            code = 0xF946
        else:
            code = high_codes.pop(0)
        ext = 1 if i >= 46 else 0
        length = 6 if i < 20 else 7 if i < 100 else 8
        name = name_of('KE', length, 500 + 3 * i, 2000 + 6 * i, i)
        pages = 0 if prog[i] == 0 else 1
        maxrom = ENH_MAX_ROM if prog[i] == 0 else prog[i] - 1
        eeprom = 0 if prog[i] == 0 else [0, 0xFF, 0x3FF, 0xFF][i % 4]
        cfgonly = 1 if prog[i] % 1024 != 0 else 0
        rows.append(row(name, pid, code, 7, prog[i], pages, data[i], ceil_div(data[i], 256),
                        -1, 1, maxrom, 0xFF, 16, eeprom, 0x5F if ext else 0x7F, ext, 1,
                        cfgonly))
    return rows


def enh16_assembler_only():
    prog = [65528, 65528, 65536, 65536, 98296, 98304, 131064, 131072, 131072, 131072]
    rows = []
    for i in range(10):
        serial = 2000 + 6 * (131 + i)
        name = name_of('KE', 8, None, serial, i)
        rows.append(row(name, 0, 0x87B2 + 0x10 * i, 7, prog[i], 1, 3936, 16, -1, 0,
                        prog[i] - 1, 0xFF, 16, 0xFFF if i >= 8 else 0x3FF, 0x5F, 1, 1, 1))
    return rows


def generic(name, core, code, maxrom, banklim, bankcnt, eeprom, access, ext, cfgaddr):
    return row(name, 0, code, core, 0, 0, 0, 0, -1, 1, maxrom, banklim, bankcnt, eeprom,
               access, ext, cfgaddr, 0)


def main():
    b, m, h, e = base12(), mid14(), high16(), enh16()
    rows = []
    rows.append(generic('Base12', 1, b[48]['code'], 0x7FF, 0x1F, 4, 0, 0, 0, 0))
    rows += b
    rows.append(generic('Mid14', 2, m[128]['code'], 0x1FFF, 0x7F, 4, 0xFF, 0, 0, 0))
    rows += m
    rows.append(generic('High16', 4, h[10]['code'], 0xFFFF, 0xFF, 9, 0, 0, 0, 0))
    rows += h
    rows.append(row('EEPROM8', 0, 0x1FFF, 5, 0, 0, 0, 0, -1, 1, 0x7F, 0, 0, 0, 0, 0, 0, 0))
    rows.append(row('EEPROM16', 0, 0x1FFF, 6, 0, 0, 0, 0, -1, 1, 0x7F, 0, 0, 0, 0, 0, 0, 0))
    rows.append(generic('Enh16', 7, e[128]['code'], ENH_MAX_ROM, 0xFF, 16, 0x3FF, 0x5F, 1, 1))
    rows += e
    rows += enh16_assembler_only()

    print('// Master device list: every device that any tool of the suite knows, one row each.')
    print('// Generated by tools/gen_devices.py, its source: change the script and regenerate')
    print('// (python3 tools/gen_devices.py > devices.def); mgprocListTest checks that they agree.')
    print('// Compiled into the device database (rows with a device number) and into the')
    print('// assembler\'s processor table (every row). Checked by mgprocListTest.')
    print('//')
    print('// id 0: a row the assembler alone knows (generic rows, the EEPROM pseudo-devices')
    print('// and devices the linker does not support). core: 1 Base12, 2 Mid14, 3 and 4')
    print('// High16, 5 and 6 the 8- and 16-bit data EEPROMs, 7 Enh16. Program and data')
    print('// sizes count locations; sfr is the highest special-register bank offset, -1')
    print('// for none. maxrom to cfgonly are the assembler\'s columns.')
    print('//')
    print('//            name       id    code core     prog pages  data bnk sfr lst'
          '   maxrom banklim bcnt eeprom acc ext cfga cfgo')
    for r in rows:
        print('MGPROC_DEVICE({:<11} {:3}, 0x{:04X}, {}, {:7}, {:2}, {:4}, {:2}, {:2}, {},'
              ' 0x{:06X}, 0x{:02X}, {:2}, 0x{:03X}, 0x{:02X}, {}, {}, {})'.format(
                  '"' + r['name'] + '",', r['pid'], r['code'], r['core'], r['prog'],
                  r['pages'], r['data'], r['banks'], r['sfr'], r['listed'], r['maxrom'],
                  r['banklim'], r['bankcnt'], r['eeprom'], r['access'], r['ext'],
                  r['cfgaddr'], r['cfgonly']))


if __name__ == '__main__':
    main()
