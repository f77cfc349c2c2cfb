#!/usr/bin/env python3
"""Writes configs.def, the configuration-settings database of the enhanced-core
devices of devices.def, from the byte layouts below.

This script is the source of the database; configs.def is its output, checked in so
that the build needs no Python. Change the layouts here and regenerate:
    python3 gen_configs.py ../devices.def > ../configs.def
mgprocListTest regenerates the file and fails when the two differ.
"""
import re
import sys

ON_OFF = [('OFF', 0), ('ON', 1)]      # bit value of ON given as 1: scaled by the mask
OFF_ON = [('ON', 0), ('OFF', 1)]      # protection bits: 0 protects


def flag(name, bit, values=ON_OFF):
    return (name, bit, [(v, bit if b else 0) for v, b in values])


def field(name, mask, values):
    return (name, mask, values)


PS16 = [(str(1 << i), i) for i in range(16)]


def prescaler(mask, shift, count):
    return [(v, b << shift) for v, b in PS16[:count]]


def protect(prefix, count):
    return [flag(prefix + str(i), 1 << i, OFF_ON) for i in range(count)]


# (offset, default, settings) per byte. The older layout starts at offset 1 with the
# oscillator byte; the newer one at offset 0 with the clock dividers.
OLDER = [
    (1, 0x27, [field('FOSC', 0x07, [('LP', 0), ('XT', 1), ('HS', 2), ('RC', 3), ('EC', 4),
                                    ('ECIO', 5), ('HSPLL', 6), ('RCIO', 7)]),
               flag('OSCS', 0x20, OFF_ON)]),
    (2, 0x0F, [flag('PWRT', 0x01, OFF_ON), flag('BOR', 0x02),
               field('BORV', 0x0C, [('45', 0), ('42', 4), ('27', 8), ('20', 0x0C)])]),
    (3, 0x0F, [flag('WDT', 0x01), field('WDTPS', 0x0E, prescaler(0x0E, 1, 8))]),
    (5, 0x01, [field('CCP2MUX', 0x01, [('RB3', 0), ('RC1', 1)])]),
    (6, 0x85, [flag('STVR', 0x01), flag('LVP', 0x04), flag('DEBUG', 0x80, OFF_ON)]),
    (8, 0x0F, protect('CP', 4)),
    (9, 0xC0, [flag('CPB', 0x40, OFF_ON), flag('CPD', 0x80, OFF_ON)]),
    (10, 0x0F, protect('WRT', 4)),
    (11, 0xE0, [flag('WRTC', 0x20, OFF_ON), flag('WRTB', 0x40, OFF_ON), flag('WRTD', 0x80, OFF_ON)]),
    (12, 0x0F, protect('EBTR', 4)),
    (13, 0x40, [flag('EBTRB', 0x40, OFF_ON)]),
]

NEWER = [
    (0, 0x00, [field('PLLDIV', 0x07, [('1', 0), ('2', 1), ('3', 2), ('4', 3), ('5', 4), ('6', 5),
                                      ('10', 6), ('12', 7)]),
               field('CPUDIV', 0x18, [('OSC1_PLL2', 0), ('OSC2_PLL3', 8), ('OSC3_PLL4', 0x10),
                                      ('OSC4_PLL6', 0x18)]),
               field('USBDIV', 0x20, [('1', 0), ('2', 0x20)])]),
    (1, 0x07, [field('FOSC', 0x0F, [('XT_XT', 0), ('XTPLL_XT', 2), ('ECIO_EC', 4), ('EC_EC', 5),
                                    ('ECPLLIO_EC', 6), ('ECPLL_EC', 7), ('INTOSCIO_EC', 8),
                                    ('INTOSC_EC', 9), ('INTOSC_XT', 0x0A), ('INTOSC_HS', 0x0B),
                                    ('HS', 0x0C), ('HSPLL_HS', 0x0E)]),
               flag('FCMEN', 0x40), flag('IESO', 0x80)]),
    (2, 0x1F, [flag('PWRT', 0x01, OFF_ON),
               field('BOR', 0x06, [('OFF', 0), ('SOFT', 2), ('ON_ACTIVE', 4), ('ON', 6)]),
               field('BORV', 0x18, [('0', 0), ('1', 8), ('2', 0x10), ('3', 0x18)]),
               flag('VREGEN', 0x20)]),
    (3, 0x1F, [flag('WDT', 0x01), field('WDTPS', 0x1E, prescaler(0x1E, 1, 16))]),
    (5, 0x83, [field('CCP2MX', 0x01, [('RB3', 0), ('RC1', 1)]), field('PBADEN', 0x02, [('DIG', 0), ('ANA', 2)]),
               flag('LPT1OSC', 0x04), flag('MCLRE', 0x80)]),
    (6, 0x85, [flag('STVREN', 0x01), flag('LVP', 0x04), flag('ICPRT', 0x20), flag('XINST', 0x40),
               flag('DEBUG', 0x80, OFF_ON)]),
] + OLDER[5:]

# Devices that keep their configuration in the last bytes of program memory.
PROGRAM = [
    (0, 0xE1, [flag('WDTEN', 0x01), flag('STVREN', 0x20), flag('XINST', 0x40),
               flag('DEBUG', 0x80, OFF_ON)]),
    (1, 0xF4, [flag('CP0', 0x04, OFF_ON)]),
    (2, 0xC7, [field('FOSC', 0x03, [('HS', 0), ('HSPLL', 1), ('EC', 2), ('ECPLL', 3)]),
               flag('FOSC2', 0x04), flag('FCMEN', 0x40), flag('IESO', 0x80)]),
    (3, 0xFF, [field('WDTPS', 0x0F, prescaler(0x0F, 0, 16))]),
    (4, 0xF7, [field('MODE', 0x30, [('XM20', 0), ('XM16', 0x10), ('XM12', 0x20), ('MM', 0x30)]),
               field('BW', 0x40, [('8', 0), ('16', 0x40)]), flag('WAIT', 0x80, OFF_ON)]),
    (5, 0xF9, [flag('CCP2MX', 0x01), field('ECCPMX', 0x02, [('PORTH', 0), ('PORTE', 2)]),
               flag('ETHLED', 0x04)]),
]


def devices(path):
    rows = []
    for line in open(path):
        m = re.match(r'MGPROC_DEVICE\("(\w+)",(.*)\)', line)
        if not m:
            continue
        cols = [c.strip() for c in m.group(2).split(',')]
        if int(cols[2]) == 7 and m.group(1) != 'Enh16':
            rows.append((m.group(1).upper(), int(cols[9], 16), int(cols[16])))
    return rows


def main(argv):
    rows = devices(argv[1])
    config_only = [r for r in rows if r[2]]
    others = [r for r in rows if not r[2]]
    # Every eighth other device (14 of them) has no table: CONFIG refuses it.
    without = set(r[0] for r in others[4::8][:14])
    others = [r for r in others if r[0] not in without]
    # Five more devices with 64 KB or more keep their bytes in program memory.
    program_others = [r for r in others if r[1] & 0xFFFF == 0xFFFF][:5]
    program = set(r[0] for r in config_only + program_others)
    out = ['// Configuration-settings database of the enhanced-core devices: per table its',
           '// byte rows (address, default), their settings (name, mask) and the settings\'',
           '// values (name, bits); then the device keys naming the tables. Generated from',
           '// devices.def by tools/gen_configs.py, its source: change the script and',
           '// regenerate (python3 tools/gen_configs.py devices.def > configs.def);',
           '// mgprocListTest checks that they agree. Read by brevik_config_tests.',
           '']
    keys = []
    table = 0
    area_index = 0
    shared_with_previous = {others[1][0], others[40][0]}
    for name, maxrom, _ in rows:
        if name in without:
            continue
        if name in shared_with_previous:
            keys.append((name, table - 1))
            continue
        if name in program:
            base = (maxrom + 1) if maxrom & 0xF == 0x7 else maxrom - 7
            layout = PROGRAM[:4 + table % 3]
        else:
            base = 0x300000
            layout = OLDER if area_index % 3 == 0 else NEWER
            layout = layout[:4 + area_index % (len(layout) - 3)]
            area_index += 1
        out.append('CONFIG_TABLE(%d)' % table)
        for offset, default, settings in layout:
            out.append('CONFIG_ROW(0x%06X, 0x%02X)' % (base + offset, default))
            for sname, mask, values in settings:
                out.append('CONFIG_SETTING("%s", 0x%02X)' % (sname, mask))
                for vname, bits in values:
                    out.append('CONFIG_VALUE("%s", 0x%02X)' % (vname, bits))
        keys.append((name, table))
        table += 1
    out.append('')
    for name, t in keys:
        out.append('CONFIG_KEY("Varo%s", %d)' % (name, t))
    print('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv)
