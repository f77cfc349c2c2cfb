#!/usr/bin/env python3
"""Writes the benchmark inputs into a folder.

  generate.py OUT

  OUT/big.asm          a 14-bit program of 100,000 source lines: macros with
                       local labels, data tables and assembly-time arithmetic
                       (most lines assemble to no word, so the program fits in
                       the device's 8,192 words)
  OUT/modules/mNNNN.asm  1,000 small 14-bit modules, each with a relocatable
                       code section that calls the module before it; one in ten
                       has a udata section and one in ten an idata section
  OUT/bench.lkr        the command file the modules are linked with
"""
import os
import sys

DEVICE = "KM3696A"
BIG_LINES = 100_000
MODULES = 1000

BIG_HEAD = f"""; Generated benchmark program: {BIG_LINES} lines.
        processor {DEVICE}
        radix   dec
STATUS  equ     0x03
PCL     equ     0x02
acc     equ     0x20
tmp     equ     0x21
addk    macro   k, reg
        local   skip
        movlw   k
        addwf   reg, f
        btfss   STATUS, 0
        goto    skip
        incf    reg + 1, f
skip
        endm
        org     0
"""

BLOCK = """; block {n}
v{n}    set     {n} * 3 + 1
w{n}    equ     (v{n} << 2) & 0x7FFF
        if      w{n} > 0x8000
        error   "not reached"
        endif
        variable c{n} = {n} % 7
        while   c{n} > 100
c{n}    -= 1
        endw
"""
CODE_BLOCK = """b{n}     addk    {k}, acc
        dt      {a}, {b}, {c}
"""


def write_big(path):
    lines = BIG_HEAD.splitlines()
    n = 0
    while len(lines) < BIG_LINES - 1:
        block = BLOCK.format(n=n)
        if n % 12 == 0:
            block += CODE_BLOCK.format(n=n, k=n % 256, a=n % 251, b=n % 241, c=n % 239)
        lines.extend(block.splitlines())
        n += 1
    lines = lines[:BIG_LINES - 1] + ["        end"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


MODULE = """; Generated benchmark module {n}.
        processor {device}
        radix   dec
        global  f{n}
{extern}
{data}c{n}     code
f{n}
        movlw   {n} % 256
{store}
{call}
        return
        end
"""

LKR = f"""// {DEVICE} for the benchmark: four code pages and four data banks.
CODEPAGE   NAME=page0   START=0x0     END=0x7FF
CODEPAGE   NAME=page1   START=0x800   END=0xFFF
CODEPAGE   NAME=page2   START=0x1000  END=0x17FF
CODEPAGE   NAME=page3   START=0x1800  END=0x1FFF
SHAREBANK  NAME=shared  START=0x70    END=0x7F
DATABANK   NAME=gpr0    START=0x20    END=0x6F
DATABANK   NAME=gpr1    START=0xA0    END=0xEF
DATABANK   NAME=gpr2    START=0x120   END=0x16F
DATABANK   NAME=gpr3    START=0x1A0   END=0x1EF
"""


def write_modules(folder):
    os.makedirs(folder, exist_ok=True)
    for n in range(MODULES):
        # Each module calls the one before it, so linking the last 900 objects
        # pulls every member of a library holding the first 100.
        nxt = n - 1
        if nxt >= 0:
            extern = f"        extern  f{nxt}"
            call = f"        pagesel f{nxt}\n        call    f{nxt}"
        else:
            extern, call = "", "        nop"
        with open(os.path.join(folder, f"m{n:04d}.asm"), "w") as f:
            # One module in ten has a banked variable and one in ten initialised
            # data, so the data memory and the linker's table hold them all.
            data, store = "", "        movwf   0x70"
            if n % 10 == 5:
                data = f"u{n}     udata\ng{n}     res     1\n"
                store = f"        banksel g{n}\n        movwf   g{n}"
            elif n % 10 == 0:
                data = f"i{n}     idata\nk{n}     db      {n} % 256\n"
            f.write(MODULE.format(n=n, device=DEVICE, extern=extern, call=call,
                                  data=data, store=store))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: generate.py OUT\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_big(os.path.join(out, "big.asm"))
    write_modules(os.path.join(out, "modules"))
    with open(os.path.join(out, "bench.lkr"), "w") as f:
        f.write(LKR)
    return 0


if __name__ == "__main__":
    sys.exit(main())
