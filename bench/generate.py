#!/usr/bin/env python3
"""Writes benchmark inputs of the same shape for brevikwin, GNU as and ca65.

  generate.py asm OUT KIND LINES   one program in three dialects:
        OUT/KIND-LINES.asm (brevikwin), .s (GNU as, x86-64), .s65 (ca65)
  generate.py modules OUT COUNT    COUNT modules in two dialects, each calling
        the one before it: OUT/brevik/mNNNN.asm, OUT/ca65/mNNNN.s65, a top module
        per thousand (topN calls module N-1), the command files bench.lkr and bench.cfg

KIND is one of
  plain     relocatable code: labels, arithmetic, branches and calls, a section
            directive every 1,000 lines (object mode)
  macros    assembly-time symbols, conditionals, a macro with a local label
            called every twelfth block, and data tables (absolute mode)
  expanded  the macros program with every call written out

Every program has exactly LINES lines; the statements of one dialect mirror the
other two line by line where the languages allow it.
"""
import os
import sys

DEVICE = "KE2768LA"  # enhanced 16-bit core: room for a 1,000,000-line program
SECTION_LINES = 1000

# ---- program headers, one per dialect ---------------------------------------

HEAD = {
    "brevik": """; Generated benchmark program.
        processor {device}
        radix   dec
STATUS  equ     0xFD8
acc     equ     0x20
tmp     equ     0x22
""",
    "gas": """# Generated benchmark program.
        .text
        .set    STATUS, 0xFD8
        .set    acc, 0x20
        .set    tmp, 0x22
        .set    dummy, 0
""",
    "ca65": """; Generated benchmark program.
        .setcpu "6502"
STATUS  =       $FD
acc     =       $20
tmp     =       $22
        .segment "CODE"
""",
}

MACRO = {
    "brevik": """addk    macro   k, reg
        local   skip
        movlw   k
        addwf   reg, f, 0
        btfss   STATUS, 0, 0
        bra     skip
        incf    reg + 1, f, 0
skip
        endm
        org     0
""",
    "gas": """        .macro  addk k, reg
# the local label is skip\\@
        movb    $\\k, %al
        addb    %al, \\reg
        testb   $1, %bl
        jz      skip\\@
        incb    \\reg + 1
skip\\@:
        .endm
        .text
""",
    "ca65": """        .macro  addk k, reg
        .local  skip
        lda     #k
        adc     reg
        bcc     skip
        inc     reg + 1
skip:
        .endmacro
        .segment "CODE"
""",
}

# ---- blocks -----------------------------------------------------------------

PLAIN = {
    "brevik": """; block {n}
p{n}
        movlw   {k}
        addwf   acc, f, 0
        btfss   STATUS, 0, 0
        bra     q{n}
        incf    acc + 1, f, 0
q{n}
        movf    tmp, w, 0
        call    p{n}
""",
    "gas": """# block {n}
p{n}:
        movb    ${k}, %al
        addb    %al, acc
        testb   $1, %bl
        jz      q{n}
        incb    acc + 1
q{n}:
        movb    tmp, %al
        call    p{n}
""",
    "ca65": """; block {n}
p{n}:
        lda     #{k}
        adc     acc
        bcc     q{n}
        inc     acc + 1
        clc
q{n}:
        lda     tmp
        jsr     p{n}
""",
}

SECTION = {
    "brevik": "s{n}      code\n",
    "gas": "        .text\n",
    "ca65": "        .segment \"CODE\"\n",
}

SYMBOLS = {
    "brevik": """; block {n}
v{n}    set     {n} * 3 + 1
w{n}    equ     (v{n} << 2) & 0x7FFF
        if      w{n} > 0x8000
        error   "not reached"
        endif
        variable c{n} = {n} % 7
        while   c{n} > 100
c{n}    -= 1
        endw
""",
    "gas": """# block {n}
        .set    v{n}, {n} * 3 + 1
        .equ    w{n}, (v{n} << 2) & 0x7FFF
        .if     w{n} > 0x8000
        .error  "not reached"
        .endif
        .set    c{n}, {n} % 7
        .if     c{n} > 100
        .set    c{n}, c{n} - 1
        .endif
""",
    "ca65": """; block {n}
v{n}    .set    {n} * 3 + 1
w{n}    =       (v{n} << 2) & $7FFF
        .if     w{n} > $8000
        .error  "not reached"
        .endif
c{n}    .set    {n} .mod 7
        .if     c{n} > 100
c{n}    .set    c{n} - 1
        .endif
""",
}

CALL = {
    "brevik": "b{n}     addk    {k}, acc\n",
    "gas": "b{n}:    addk    {k}, acc\n",
    "ca65": "b{n}:    addk    {k}, acc\n",
}

WRITTEN_OUT = {
    "brevik": """b{n}
        movlw   {k}
        addwf   acc, f, 0
        btfss   STATUS, 0, 0
        bra     x{n}
        incf    acc + 1, f, 0
x{n}
""",
    "gas": """b{n}:
        movb    ${k}, %al
        addb    %al, acc
        testb   $1, %bl
        jz      x{n}
        incb    acc + 1
x{n}:
""",
    "ca65": """b{n}:
        lda     #{k}
        adc     acc
        bcc     x{n}
        inc     acc + 1
x{n}:
""",
}

DATA = {
    "brevik": "        dt      {a}, {b}, {c}\n",
    "gas": "        .byte   {a}, {b}, {c}\n",
    "ca65": "        .byte   {a}, {b}, {c}\n",
}

END = {"brevik": "        end\n", "gas": "        .end\n", "ca65": "        .end\n"}

EXTENSION = {"brevik": ".asm", "gas": ".s", "ca65": ".s65"}


def program(dialect, kind, lines):
    """The program's text: header, blocks, then the end line, LINES lines in all."""
    parts = [HEAD[dialect].format(device=DEVICE)]
    if kind != "plain":
        parts.append(MACRO[dialect])
    count = sum(p.count("\n") for p in parts)
    budget = lines - 1
    n = 0
    since_section = SECTION_LINES
    while True:
        if kind == "plain":
            block = PLAIN[dialect].format(n=n, k=n % 256)
            if since_section >= SECTION_LINES:
                block = SECTION[dialect].format(n=n) + block
                since_section = 0
        else:
            block = SYMBOLS[dialect].format(n=n)
            if n % 12 == 0:
                call = CALL if kind == "macros" else WRITTEN_OUT
                block += call[dialect].format(n=n, k=n % 256)
                block += DATA[dialect].format(a=n % 251, b=n % 241, c=n % 239)
        size = block.count("\n")
        if count + size > budget:
            break
        parts.append(block)
        count += size
        since_section += size
        n += 1
    comment = {"brevik": ";", "gas": "#", "ca65": ";"}[dialect]
    parts.append((comment + " filler\n") * (budget - count))
    parts.append(END[dialect])
    return "".join(parts)


def write_asm(out, kind, lines):
    os.makedirs(out, exist_ok=True)
    paths = {}
    for dialect in ("brevik", "gas", "ca65"):
        path = os.path.join(out, f"{kind}-{lines}{EXTENSION[dialect]}")
        with open(path, "w") as f:
            f.write(program(dialect, kind, lines))
        paths[dialect] = path
    return paths


# ---- module sets ------------------------------------------------------------

MODULE = {
    "brevik": """; Generated benchmark module {n}.
        processor {device}
        radix   dec
        global  f{n}
{extern}{data}c{n}      code
f{n}
        movlw   {k}
{store}{call}        return
        end
""",
    "ca65": """; Generated benchmark module {n}.
        .setcpu "6502"
        .export f{n}
{extern}{data}        .segment "CODE"
f{n}:
        lda     #{k}
{store}{call}        rts
        .end
""",
}

TOP = {
    "brevik": """; Generated benchmark top module: calls the last module.
        processor {device}
        radix   dec
        extern  f{last}
rst     code    0
        call    f{last}
        bra     $
        end
""",
    "ca65": """; Generated benchmark top module: calls the last module.
        .setcpu "6502"
        .import f{last}
        .segment "CODE"
        jsr     f{last}
loop:   jmp     loop
        .end
""",
}

LKR = """// {device} for the benchmark.
CODEPAGE   NAME=page    START=0x0     END=0x1FFFF
ACCESSBANK NAME=acs     START=0x0     END=0x5F
DATABANK   NAME=gpr0    START=0x60    END=0xFF
""" + "".join(f"DATABANK   NAME=gpr{b}    START=0x{b:X}00   END=0x{b:X}FF\n" for b in range(1, 15))

CFG = """# ld65 memory layout for the benchmark.
MEMORY {
    ZP:  start = $0000, size = $0100, type = rw;
    RAM: start = $0200, size = $1E00, type = rw;
    ROM: start = $2000, size = $E000, type = ro, file = %O;
}
SEGMENTS {
    ZEROPAGE: load = ZP,  type = zp, optional = yes;
    CODE:     load = ROM, type = ro;
    DATA:     load = RAM, type = rw, optional = yes;
    BSS:      load = RAM, type = bss, optional = yes;
}
"""


def module(dialect, n):
    brevik = dialect == "brevik"
    extern = data = ""
    store = "        movwf   0x10, 0\n" if brevik else "        sta     $70\n"
    call = ""
    if n > 0:
        extern = f"        extern  f{n - 1}\n" if brevik else f"        .import f{n - 1}\n"
        call = f"        call    f{n - 1}\n" if brevik else f"        jsr     f{n - 1}\n"
    # One module in ten has a banked variable and one in ten initialised data.
    if n % 10 == 5:
        if brevik:
            data = f"u{n}      udata\ng{n}     res     1\n"
            store = f"        banksel g{n}\n        movwf   g{n}, 1\n"
        else:
            data = f"        .segment \"BSS\"\ng{n}:    .res    1\n"
            store = f"        sta     g{n}\n"
    elif n % 10 == 0:
        if brevik:
            data = f"i{n}      idata\nk{n}     db      {n % 256}\n"
        else:
            data = f"        .segment \"DATA\"\nk{n}:    .byte   {n % 256}\n"
    return MODULE[dialect].format(n=n, device=DEVICE, k=n % 256, extern=extern,
                                  data=data, store=store, call=call)


def write_modules(out, count):
    for dialect in ("brevik", "ca65"):
        folder = os.path.join(out, dialect)
        os.makedirs(folder, exist_ok=True)
        for n in range(count):
            with open(os.path.join(folder, f"m{n:04d}{EXTENSION[dialect]}"), "w") as f:
                f.write(module(dialect, n))
        # A top module per thousand: a link of the first N modules takes topN.
        for size in range(1000, count + 1, 1000):
            with open(os.path.join(folder, f"top{size}{EXTENSION[dialect]}"), "w") as f:
                f.write(TOP[dialect].format(device=DEVICE, last=size - 1))
    with open(os.path.join(out, "brevik", "bench.lkr"), "w") as f:
        f.write(LKR.format(device=DEVICE))
    with open(os.path.join(out, "ca65", "bench.cfg"), "w") as f:
        f.write(CFG)


def main(argv):
    if len(argv) == 5 and argv[1] == "asm" and argv[3] in ("plain", "macros", "expanded"):
        write_asm(argv[2], argv[3], int(argv[4]))
        return 0
    if len(argv) == 4 and argv[1] == "modules":
        write_modules(argv[2], int(argv[3]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
