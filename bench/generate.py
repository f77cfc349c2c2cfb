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
  macros    a macro call on every other line: an assembly-time macro with a
            conditional inside, and a code macro with a local label; between
            the calls assembly-time symbols, a conditional and data tables
            (absolute mode)
  expanded  the macros program with every call written out

Every program has exactly LINES lines; the statements of one dialect mirror the
other two line by line where the languages allow it.

Why ca65 is a fair second peer: it is an assembler of the same kind (a
line-by-line macro assembler for an 8-bit family, with object files, local
labels, .if and .set), while GNU as is built for large 32- and 64-bit
programs. Its 6502 program has the same lines as ours, statement for
statement: lda for movlw, adc for addwf, bcc for the skip and branch pair,
jsr for call, .byte for dt, and a clc where our instruction has no 6502
counterpart, so that each program assembles as many instructions, labels,
symbols, conditionals and macro calls from as many lines. The 6502's 64 KB
does not bound what ca65 assembles into one segment, and no line of the
bench links these programs.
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

# Two macros: setk only sets the symbol cur through a conditional (no code),
# addk adds to a 16-bit counter (code with a local label). Together with the data
# a block makes 1.4 bytes of code a line, so that 1,000,000 lines fit the device.
MACRO = {
    "brevik": """setk    macro   k
        if      (k) > 0x7F
cur     set     (k) - 0x80
        else
cur     set     (k) + 1
        endif
        endm
addk    macro   k, reg
        local   skip
        movlw   k
        addwf   reg, f, 0
        btfss   STATUS, 0, 0
        bra     skip
        incf    reg + 1, f, 0
skip
        endm
cur     set     0
        org     0
""",
    "gas": """        .macro  setk k
        .if     (\\k) > 0x7F
        .set    cur, (\\k) - 0x80
        .else
        .set    cur, (\\k) + 1
        .endif
        .endm
        .macro  addk k, reg
# the local label is skip\\@
        movb    $\\k, %al
        addb    %al, \\reg
        testb   $1, %bl
        jz      skip\\@
        incb    \\reg + 1
skip\\@:
        .endm
        .set    cur, 0
        .text
""",
    "ca65": """        .macro  setk k
        .if     (k) > $7F
cur     .set    (k) - $80
        .else
cur     .set    (k) + 1
        .endif
        .endmacro
        .macro  addk k, reg
        .local  skip
        lda     #k
        adc     reg
        bcc     skip
        inc     reg + 1
        clc
skip:
        .endmacro
cur     .set    0
        .segment "CODE"
""",
}

# The macros written out, as each assembler expands them: {x} the argument, and
# for addk {label} the call's label (padded) and {skip} a label of its own.
SETK_WRITTEN = {
    "brevik": """        if      ({x}) > 0x7F
cur     set     ({x}) - 0x80
        else
cur     set     ({x}) + 1
        endif
""",
    "gas": """        .if     ({x}) > 0x7F
        .set    cur, ({x}) - 0x80
        .else
        .set    cur, ({x}) + 1
        .endif
""",
    "ca65": """        .if     ({x}) > $7F
cur     .set    ({x}) - $80
        .else
cur     .set    ({x}) + 1
        .endif
""",
}

ADDK_WRITTEN = {
    "brevik": """{label}movlw   {x}
        addwf   {reg}, f, 0
        btfss   STATUS, 0, 0
        bra     {skip}
        incf    {reg} + 1, f, 0
{skip}
""",
    "gas": """{label}movb    ${x}, %al
        addb    %al, {reg}
        testb   $1, %bl
        jz      {skip}
        incb    {reg} + 1
{skip}:
""",
    "ca65": """{label}lda     #{x}
        adc     {reg}
        bcc     {skip}
        inc     {reg} + 1
        clc
{skip}:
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

# A block of the macros program: ten lines, a macro call on every other one
# (the third inside a conditional that holds for about half the blocks). The
# lines between the calls, per dialect, then the calls: (macro, label, x, reg).
BETWEEN = {
    "brevik": ["v{n}    set     ({n} * 3 + 1) & 0xFF",
               "w{n}    equ     (cur << 2) & 0xFF",
               "        if      w{n} < 0x80",
               "        endif",
               "        dt      {a}, {b}"],
    "gas": ["        .set    v{n}, ({n} * 3 + 1) & 0xFF",
            "        .equ    w{n}, (cur << 2) & 0xFF",
            "        .if     w{n} < 0x80",
            "        .endif",
            "        .byte   {a}, {b}"],
    "ca65": ["v{n}    .set    ({n} * 3 + 1) & $FF",
             "w{n}    =       (cur << 2) & $FF",
             "        .if     w{n} < $80",
             "        .endif",
             "        .byte   {a}, {b}"],
}
CALLS = [("setk", None, "v{n}", None), ("setk", None, "w{n}", None), ("setk", None, "cur+{k}", None),
         ("addk", "b{n}", "cur", "acc"), ("setk", None, "{k}", None)]


def label_field(dialect, label):
    """The label column, eight characters wide, of a line with or without a label."""
    if not label:
        return " " * 8
    return (label + ("" if dialect == "brevik" else ":") + " ").ljust(8)


def macro_block(dialect, n, written):
    """Block n of the macros program, or with `written` of the expanded one."""
    values = dict(n=n, k=n % 256, a=n % 251, b=n % 241)
    lines = []
    for between, (macro, label, x, reg) in zip(BETWEEN[dialect], CALLS):
        lines.append(between.format(**values) + "\n")
        label = label.format(**values) if label else None
        x = x.format(**values)
        if not written:
            args = f"{x}, {reg}" if reg else x
            lines.append(f"{label_field(dialect, label)}{macro:8}{args}\n")
        elif macro == "setk":
            lines.append(SETK_WRITTEN[dialect].format(x=x))
        else:
            lines.append(ADDK_WRITTEN[dialect].format(label=label_field(dialect, label), x=x, reg=reg,
                                                      skip=f"x{n}"))
    return "".join(lines)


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
            block = macro_block(dialect, n, kind == "expanded")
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
