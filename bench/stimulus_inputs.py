#!/usr/bin/env python3
"""Writes stimulus inputs for the bench: workbooks with ROWS rows on every page,
older stimulus files of LINES lines for the controller's import, and signals
files of a device with very many pins.

  stimulus_inputs.py workbook OUT ROWS        OUT/workbook-ROWS.sbs
  stimulus_inputs.py page1 OUT ROWS           OUT/page1-ROWS.sbs: rows on page 1 only
  stimulus_inputs.py import OUT KIND LINES    OUT/KIND-LINES.KIND (sti, ssti, ssti-wide, psti)
  stimulus_inputs.py signals OUT SHIPPED PINS OUT/pins-PINS.signals: SHIPPED and PINS more pins

The workbooks are for the device KM535T and use its shipped signals; every row
differs from its neighbours, as typed rows would. "ssti-wide" names a new
cycle on every line, beyond the 10,000 cycles that a conversion keeps.
"""
import os
import sys

CRLF = "\r\n"


def _section(tag, lines):
    return [f"## {tag}"] + lines


def _pin_register_actions(rows):
    lines = ["cyc", "No Repeat", "RB0", "PORTB", "TMR0", "OPTION_REG.PS", "--"]
    for i in range(rows):
        lines += [str(10 * (i + 1)), str(i % 2), f"{i % 256:02X}", f"{(i * 7) % 256:02X}",
                  format(i % 8, "03b"), "--"]
    return _section("PINREGACTIONS", lines + ["&"])


CONDITIONS = [  # kind, signal, compare, value
    ("SFR", "TMR0", "=", "{:02X}"),
    ("Bit", "INTCON.GIE", "!=", "1"),
    ("Pin", "RB0", ">=", "1"),
    ("Any", "", "", ""),
]


def _advanced_pin_register(rows):
    lines = ["RB1", "TMR0", "INTCON.GIE", "--"]
    for i in range(rows):
        kind = ("Cont", str(i % 50 + 1), "cyc") if i % 3 else ("1x", "", "")
        lines += ["1", f"COND{i + 1}", *kind, str(i % 2), f"{i % 256:02X}", str((i + 1) % 2), "--"]
    lines += ["&", "--"]
    for i in range(rows):
        kind, signal, compare, value = CONDITIONS[i % len(CONDITIONS)]
        lines += [f"COND{i + 1}", kind, signal, compare, value.format(i % 256), str(i % 9 + 1), "cyc",
                  f"step {i}" if i % 5 == 0 else "", "--"]
    return _section("ADVPINREGACTIONS", lines + ["&"])


def _clocks(rows):
    pins = ["RB0", "RB1", "RB2", "RB3", "RA0", "RA1"]
    lines = []
    for i in range(rows):
        lines += ["", pins[i % len(pins)], "Always" if i % 2 else f"{i + 1} cyc",
                  "Never" if i % 3 else f"{i + 100} cyc+",
                  "Low" if i % 2 else "High", str(i % 20 + 1), str(i % 13 + 1), "", "--"]
    return _section("CLOCK", lines + ["&"])


def _injections(rows):
    registers = ["PORTB", "TMR0", "PORTC", "PORTA"]
    lines = []
    for i in range(rows):
        lines += ["(optional)", registers[i % len(registers)], "Demand", "", "1", f"d{i}.txt",
                  "Hex", "Yes", "(optional)", "--"]
    return _section("STIMULUSFILE", lines + ["&"])


def _traces(rows):
    registers = ["PORTA", "STATUS", "TMR0"]
    lines = []
    for i in range(rows):
        lines += ["(optional)", registers[i % len(registers)], "Demand", "", "1", f"t{i}.txt", "Raw",
                  "(optional)", "--"]
    return _section("RESPONSEFILE", lines + ["&"])


PAGES = (_pin_register_actions, _advanced_pin_register, _clocks, _injections, _traces)


def workbook(rows, only_page=None):
    lines = ["## Quillet Setup File: Do not edit!!", "", "## VERSION: 1.40.0.0", "## FORMAT:  v1.40.00",
             "## DEVICE:  KM535T", ""]
    for index, page in enumerate(PAGES):
        lines += page(rows if only_page in (None, index) else 0)
    return CRLF.join(lines) + CRLF


def write_workbook(out, rows, only_page=None):
    name = "workbook" if only_page is None else f"page{only_page}"
    path = os.path.join(out, f"{name}-{rows}.sbs")
    with open(path, "w", newline="") as f:
        f.write(workbook(rows, only_page))
    return path


def _sti(lines):
    yield "CYCLE RB0 RB1 RB2 RA0 ; pins"
    for i in range(1, lines):
        note = f" ; line {i}" if i % 10 == 0 else ""
        yield f"{i} {i % 2} {(i // 2) % 2} {(i // 4) % 2} {(i // 8) % 2}{note}"


def _ssti(lines, wide):
    for i in range(lines):
        if i % 50 == 0:
            yield f"1;PC;0x{i % 4096:X};x;portb;in{i % 7}.txt"
        else:
            cycle = i + 2 if wide else i % 5000 + 2
            yield f"2;Cycles;{cycle};x;Pin:RB{i % 4};{i % 2};RA{i % 3};{(i + 1) % 2}"


def _psti(lines):
    for i in range(lines):
        pin = f"RB{i % 4}"
        if i % 2:
            yield f"Clock checked {pin} x {i % 9 + 1} {i % 7 + 1} x {'checked' if i % 3 else 'unchecked'} clock {i}"
        else:
            yield f"Asynch checked {pin} {('PulseHigh', 'SetLow', 'SetHigh', 'Toggle')[i % 4]} 10 10 x unchecked note {i}"


def import_lines(kind, lines):
    if kind == "sti":
        return _sti(lines)
    if kind in ("ssti", "ssti-wide"):
        return _ssti(lines, kind == "ssti-wide")
    if kind == "psti":
        return _psti(lines)
    raise ValueError(kind)


def write_import(out, kind, lines):
    ext = "ssti" if kind == "ssti-wide" else kind
    path = os.path.join(out, f"{kind}-{lines}.{ext}")
    with open(path, "w", newline="") as f:
        for line in import_lines(kind, lines):
            f.write(line + CRLF)
    return path


def write_signals(out, shipped, pins):
    """The shipped signals file of a device with `pins` pins more (RX0, RX1, ...)."""
    path = os.path.join(out, f"pins-{pins}.signals")
    with open(shipped) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(text + "".join(f"pin RX{i}\n" for i in range(pins)))
    return path


def main(argv):
    if len(argv) == 4 and argv[1] in ("workbook", "page1"):
        os.makedirs(argv[2], exist_ok=True)
        print(write_workbook(argv[2], int(argv[3]), 1 if argv[1] == "page1" else None))
        return 0
    if len(argv) == 5 and argv[1] == "import":
        os.makedirs(argv[2], exist_ok=True)
        print(write_import(argv[2], argv[3], int(argv[4])))
        return 0
    if len(argv) == 5 and argv[1] == "signals":
        os.makedirs(argv[2], exist_ok=True)
        print(write_signals(argv[2], argv[3], int(argv[4])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

