#!/usr/bin/env python3
"""Times the toolchain beside GNU as, ca65/ld65/ar65 and objcopy on inputs of
the same shape (generate.py), and the stimulus components on generated
workbooks and stimulus files (stimulus_inputs.py); prints wall and CPU times,
peak memory, ratios and which goals hold.

  bench.py BIN OUT [--quick]

Every comparison runs its commands in rounds, each command once per round, so
that a tool and its peer alternate, and the order turned round every other
round. Goals are judged on CPU time (user and system) of each command alone,
pinned to one core when taskset can (timing.py): a ratio is taken pair by
pair, so that a burst of other work on the machine weighs on both sides of it,
and the median of those ratios is printed with its spread. A growth (how a
tool's time grows from a small input to a big one) takes the tool's start-up
run, timed in the same rounds, out of both sides. A goal on a ratio or a
growth is judged on the median of its figure in this bench and the two before
it (OUT/goal-figures.json), so that one noisy bench neither misses a goal nor
sends anyone tuning. Lines without a peer (start-up, loops of small runs, the
stimulus host's scripts) are judged against the previous main's programs,
which previous.py builds in OUT once.

BIN holds the built tools; OUT receives inputs and outputs (the assembled
module sets are kept there and reused); its paths must stay short, since the
COD format holds source paths of at most 62 characters. --quick leaves out the
1,000,000-line programs, the 5,000-module link and the 20,000-member library.
Nothing here is a test: the figures depend on the machine and on what else
runs on it.
"""
import concurrent.futures
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate  # noqa: E402
import previous  # noqa: E402
import stimulus  # noqa: E402
import timing  # noqa: E402
from timing import SHORT_RUN_ROUNDS, compare, growth, linear_limit, ratio, run_once  # noqa: E402

ASM_RATIOS = [("brevikwin", "as"), ("brevikwin", "ca65")]


# ---- the assembler ----------------------------------------------------------

ASM_CASES = [
    # label, kind, brevikwin switches, as switches, ca65 switches
    ("plain code, object mode, no listing", "plain", ["/o={stem}.o", "/l-", "/q"],
     ["-o", "{stem}.gas.o"], ["-o", "{stem}.ca65.o"]),
    ("macros and data, absolute mode, no listing", "macros", ["/l-", "/q"],
     ["-o", "{stem}.gas.o"], ["-o", "{stem}.ca65.o"]),
    ("macros and data, absolute mode, with listing", "macros", ["/q"],
     ["-alm={stem}.gas.lst", "-o", "{stem}.gas.o"], ["-l", "{stem}.ca65.lst", "-o", "{stem}.ca65.o"]),
    ("macros written out, absolute mode, no listing", "expanded", ["/l-", "/q"],
     ["-o", "{stem}.gas.o"], ["-o", "{stem}.ca65.o"]),
]


def bench_assembler(bin_dir, out, sizes, results):
    folder = os.path.join(out, "asm")
    os.makedirs(folder, exist_ok=True)
    for lines in sizes:
        for kind in ("plain", "macros", "expanded"):
            generate.write_asm(folder, kind, lines)
        # Even CPU time moves by some hundredths from run to run (caches shared
        # with other work): each ratio is the median of five pairs or more.
        repeat = 7 if lines <= 100_000 else 5
        for label, kind, ours, gas, ca65 in ASM_CASES:
            stem = f"{kind}-{lines}"
            fill = lambda args: [a.format(stem=stem) for a in args]  # noqa: E731
            commands = {
                "brevikwin": [os.path.join(bin_dir, "brevikwin"), stem + ".asm"] + fill(ours),
                "as": ["as"] + fill(gas) + [stem + ".s"],
            }
            # ca65's time grows with the square of the instructions (a file of
            # nothing but lda lines shows it): minutes at 1,000,000 lines, so it
            # is timed up to 100,000 lines.
            if lines <= 100_000:
                commands["ca65"] = ["ca65"] + fill(ca65) + [stem + ".s65"]
            figures = compare(f"{label}, {lines:,} lines", commands, folder, repeat, ASM_RATIOS)
            ours = figures["brevikwin"]
            if ours.error:
                # brevikwin reports in its error file, not on the console.
                with open(os.path.join(folder, stem + ".ERR"), errors="replace") as f:
                    first = f.readline().strip()
                ours.error = first or ours.error
                print(f"  brevikwin's error file: {first}")
            results[(label, lines)] = figures
    if len(sizes) > 1:
        bench_assembler_growth(bin_dir, folder, sizes, results)


STARTUP_LINES = 40  # the smallest program of every kind: its header, macros and an end


def bench_assembler_growth(bin_dir, folder, sizes, results):
    """Times brevikwin on the two largest inputs of each case that it assembles
    and on a program of the same kind and STARTUP_LINES lines in the same
    rounds: the growth goal takes the start-up run out of both sizes, and a
    burst of other work between separate batches would weigh on one side only."""
    for kind in ("plain", "macros", "expanded"):
        generate.write_asm(folder, kind, STARTUP_LINES)
    for label, kind, ours, *_ in ASM_CASES:
        done = [n for n in sizes if not results[(label, n)]["brevikwin"].error]
        if len(done) < 2:
            continue
        small, big = done[-2], done[-1]
        commands = {}
        for lines in (big, small, STARTUP_LINES):
            stem = f"{kind}-{lines}"
            commands[f"{lines:,}"] = ([os.path.join(bin_dir, "brevikwin"), stem + ".asm"]
                                      + [a.format(stem=stem) for a in ours])
        figures = compare(f"{label}: brevikwin at {big:,} beside {small:,} and {STARTUP_LINES} lines", commands,
                          folder, 5, [], growths=[(f"{big:,}", f"{small:,}", f"{STARTUP_LINES:,}")])
        results[(label, "growth")] = (figures, small, big)


def bench_startup(bin_dir, previous_bin, out, results):
    """One assembly of a 20-line program beside the peers' and the previous
    main's, and loops of LOOP_RUNS small runs beside the previous main's."""
    folder = os.path.join(out, "asm")
    os.makedirs(folder, exist_ok=True)
    generate.write_asm(folder, "plain", 20)
    commands = {
        "brevikwin": [os.path.join(bin_dir, "brevikwin"), "plain-20.asm", "/o=tiny.o", "/l-", "/q"],
        "as": ["as", "-o", "tiny.gas.o", "plain-20.s"],
        "ca65": ["ca65", "-o", "tiny.ca65.o", "plain-20.s65"],
    }
    pairs = previous.add_previous(commands, ["brevikwin"], bin_dir, previous_bin)
    results["startup"] = compare("start-up: a 20-line program", commands, folder, SHORT_RUN_ROUNDS,
                                 ASM_RATIOS + pairs)
    modules = os.path.join(out, "modules", "brevik")
    for key, (tool, args, where, label) in LOOPS.items():
        commands = {tool: timing.repeated(LOOP_RUNS, [os.path.join(bin_dir, tool)] + args)}
        pairs = previous.add_previous(commands, [tool], bin_dir, previous_bin)
        results[("loop", key)] = compare(label, commands, folder if where == "asm" else modules, 9, pairs)


# Loops of small runs, each timed as one command: a process's start-up, which
# one run of a millisecond measures badly. key: (program, arguments, folder,
# label); the folder is the assembler's bench folder or the modules'.
LOOP_RUNS = 200
LOOPS = {
    "assemblies": ("brevikwin", ["plain-20.asm", "/l", "/e", "/o"], "asm",
                   f"{LOOP_RUNS} assemblies of a 20-line program with /l /e /o, one after the other"),
    "libraries": ("sarnic", ["/c", "tiny.lib", "m0000.o", "m0001.o"], "modules",
                  f"{LOOP_RUNS} runs of sarnic /c of a library of two members, one after the other"),
}


# ---- the linker -------------------------------------------------------------

def run_all(jobs):
    """Runs (argv, cwd) jobs four at a time; raises on the first failure."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for _ in pool.map(lambda job: run_once(*job), jobs):
            pass


def prepare_modules(bin_dir, out, count):
    """Assembles `count` modules with both toolchains and files them in libraries of 100."""
    folder = os.path.join(out, "modules")
    stamp = os.path.join(folder, f"ready-{count}")
    # A larger set already made serves too: its first modules, tops and libraries are the same.
    ready = [int(n[6:]) for n in (os.listdir(folder) if os.path.isdir(folder) else [])
             if n.startswith("ready-") and n[6:].isdigit()]
    if any(n >= count for n in ready):
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    print(f"\npreparing {count} modules for each linker (not timed) ...")
    sys.stdout.flush()
    generate.write_modules(folder, count)
    ours = os.path.join(folder, "brevik")
    theirs = os.path.join(folder, "ca65")
    brevikwin = os.path.join(bin_dir, "brevikwin")
    stems = [f"m{n:04d}" for n in range(count)] + [f"top{n}" for n in range(1000, count + 1, 1000)]
    jobs = [([brevikwin, s + ".asm", f"/o={s}.o", "/l-", "/e-", "/q"], ours) for s in stems]
    jobs += [(["ca65", "-o", s + ".o", s + ".s65"], theirs) for s in stems]
    run_all(jobs)
    for lib in range(count // 100):
        members = [f"m{n:04d}.o" for n in range(lib * 100, lib * 100 + 100)]
        run_once([os.path.join(bin_dir, "sarnic"), "/c", f"lib{lib}.lib"] + members, ours)
        run_once(["ar65", "a", f"lib{lib}.lib"] + members, theirs)
    open(stamp, "w").close()
    return folder


def tolvane_command(bin_dir, count):
    """tolvane's link of the top module of `count` and its libraries, the last first."""
    libs = [f"lib{lib}.lib" for lib in reversed(range(count // 100))]
    return ([os.path.join(bin_dir, "tolvane"), "bench.lkr", f"top{count}.o"] + libs
            + ["/l", ".", "/o", f"link{count}.out", "/m", f"link{count}.map", "/q"])


def bench_linker(bin_dir, out, counts, results, modules_needed):
    folder = prepare_modules(bin_dir, out, max(max(counts), modules_needed))
    ours = os.path.join(folder, "brevik")
    theirs = os.path.join(folder, "ca65")
    for count in counts:
        # Each module calls the one before it; ld65 searches each library once in
        # command order, so the libraries go from the last to the first.
        libs = [f"lib{lib}.lib" for lib in reversed(range(count // 100))]
        commands = {
            "tolvane": tolvane_command(bin_dir, count),
            "ld65": ["ld65", "-C", "bench.cfg", "-o", f"link{count}.bin", "-m", f"link{count}.map",
                     f"top{count}.o"] + libs,
        }
        label = f"link of a top module and {count // 100} libraries of 100 members ({count} modules)"
        figures = compare(label, commands, {"tolvane": ours, "ld65": theirs}, 9,
                          [("tolvane", "ld65")])
        results[("link", count)] = figures
    if len(counts) > 1:
        # The growth goal divides these two, less the start-up run (a link of
        # the first module alone): timed in the same rounds.
        small, big = counts[-2], counts[-1]
        commands = {f"{n} modules": tolvane_command(bin_dir, n) for n in (big, small)}
        commands["start-up"] = [os.path.join(bin_dir, "tolvane"), "bench.lkr", "m0000.o", "/o", "link1.out",
                                "/m", "link1.map", "/q"]
        # Many rounds: the one-module link is a short run, and over 9 rounds
        # the growth's median moved by 0.6 from one bench to the next.
        results[("link", "growth")] = compare(f"tolvane at {big} beside {small} modules and one module",
                                              commands, ours, 31, [],
                                              growths=[(f"{big} modules", f"{small} modules", "start-up")])
    return ours, max(counts)


# ---- the librarian ----------------------------------------------------------

LIBRARY_MEMBERS = 2000
BIG_LIBRARY_MEMBERS = 20_000  # left out by --quick

# The members a command names: the one in the middle of the library, every
# other member, or all of them; and how a line names them.
WHICH = {"one": lambda members: [members[len(members) // 2]],
         "half": lambda members: members[::2],
         "all": lambda members: members}
WHICH_TEXT = {"one": "one member", "half": "half the members", "all": "all the members"}

# The commands on members, beside ar65's: (command, members, where), where is
#   empty     extracted into an empty folder (emptied before each run)
#   existing  extracted over the files a run before left (made before the rounds)
#   copy      replaced in a copy of the library made before each run
MEMBER_CASES = {
    LIBRARY_MEMBERS: [("x", "one", "empty"), ("x", "half", "empty"), ("x", "all", "empty"),
                      ("x", "one", "existing"), ("x", "half", "existing"), ("x", "all", "existing"),
                      ("r", "one", "copy"), ("r", "all", "copy")],
    BIG_LIBRARY_MEMBERS: [("x", "one", "empty"), ("x", "half", "empty")],
}
WHERE_TEXT = {"empty": "into an empty folder", "existing": "over files that already exist",
              "copy": "in the library"}


def member_names(count):
    return [f"m{n:04d}.o" for n in range(count)]


def bench_librarian(bin_dir, folder, results, big):
    """sarnic /c of LIBRARY_MEMBERS small objects beside `ar65 a`, then /t of
    that library beside `ar65 t`, then the commands on its members of
    MEMBER_CASES, and with `big` those on a library of BIG_LIBRARY_MEMBERS.
    Each /c starts from no library: ar65 a on an existing one would replace
    every member, more work than a creation."""
    ours = os.path.join(folder, "brevik")
    theirs = os.path.join(folder, "ca65")
    members = member_names(LIBRARY_MEMBERS)
    where = {"sarnic": ours, "ar65": theirs}

    def no_library(tool):
        path = os.path.join(where[tool], "members.lib")
        if os.path.exists(path):
            os.unlink(path)

    commands = {
        "sarnic": [os.path.join(bin_dir, "sarnic"), "/c", "members.lib"] + members,
        "ar65": ["ar65", "a", "members.lib"] + members,
    }
    results["librarian-c"] = compare(f"a library of {LIBRARY_MEMBERS:,} small objects created",
                                     commands, where, 15, [("sarnic", "ar65")], before=no_library)
    commands = {
        "sarnic": [os.path.join(bin_dir, "sarnic"), "/t", "members.lib"],
        "ar65": ["ar65", "t", "members.lib"],
    }
    results["librarian-t"] = compare(f"the {LIBRARY_MEMBERS:,}-member library listed", commands, where, 15,
                                     [("sarnic", "ar65")])
    bench_members(bin_dir, where, "members.lib", LIBRARY_MEMBERS, results)
    if big:
        library = f"members-{BIG_LIBRARY_MEMBERS}.lib"
        names = member_names(BIG_LIBRARY_MEMBERS)
        if not all(os.path.exists(os.path.join(path, library)) for path in where.values()):
            print(f"\nfiling {BIG_LIBRARY_MEMBERS:,} modules in one library for each librarian (not timed) ...")
            run_once([os.path.join(bin_dir, "sarnic"), "/c", library] + names, ours)
            run_once(["ar65", "a", library] + names, theirs)
        bench_members(bin_dir, where, library, BIG_LIBRARY_MEMBERS, results)


def bench_members(bin_dir, where, library, count, results):
    """The MEMBER_CASES of `count` members on `library` (in each tool's folder of
    `where`), sarnic beside ar65."""
    members = member_names(count)
    for command, which, kind in MEMBER_CASES[count]:
        chosen = WHICH[which](members)
        if kind == "copy":
            cwd = dict(where)
            target = "replaced.lib"

            def before(tool):
                shutil.copyfile(os.path.join(where[tool], library), os.path.join(where[tool], target))
        else:
            cwd = {tool: os.path.join(path, f"{kind}-{count}") for tool, path in where.items()}
            target = os.path.join("..", library)

            def before(tool):
                shutil.rmtree(cwd[tool], ignore_errors=True)
                os.makedirs(cwd[tool])
        commands = {
            "sarnic": [os.path.join(bin_dir, "sarnic"), "/" + command, target] + chosen,
            "ar65": ["ar65", command, target] + chosen,
        }
        if kind == "existing":
            # Every member there once, by a run of each tool before the rounds.
            for tool in commands:
                before(tool)
                run_once(commands[tool][:3] + members, cwd[tool])
            before = None
        # A run on one member is a short run: more pairs.
        rounds = 31 if which == "one" else 15
        label = f"/{command} of {WHICH_TEXT[which]} of the {count:,}-member library {WHERE_TEXT[kind]}"
        results[("librarian", command, which, kind, count)] = compare(label, commands, cwd, rounds,
                                                                      [("sarnic", "ar65")], before=before)
        if kind == "existing":
            results[("replace-floor", which, count)] = bench_replace_floor(
                cwd["sarnic"], chosen, rounds, f"{WHICH_TEXT[which]} of {count:,} written over")


def bench_replace_floor(extracted, names, rounds, what):
    """The file system's part of writing over the files `names` in the folder
    `extracted`: each replaced by a new file renamed over it, as the writer
    does, beside each truncated and written in place, as ar65 does; the bare
    system calls of both (replace_files.c), on copies of the files, each of
    their mean size."""
    parent = os.path.dirname(extracted)
    program = os.path.join(parent, "replace_files")
    run_once(["cc", "-O2", "-o", program,
              os.path.join(os.path.dirname(os.path.abspath(__file__)), "replace_files.c")], parent)
    size = sum(os.path.getsize(os.path.join(extracted, n)) for n in names) // len(names)
    cwd = {}
    for way in ("rename", "truncate"):
        cwd[way] = os.path.join(parent, f"floor-{way}")
        shutil.rmtree(cwd[way], ignore_errors=True)
        os.makedirs(cwd[way])
        for n in names:
            shutil.copyfile(os.path.join(extracted, n), os.path.join(cwd[way], n))
    commands = {way: [program, way, str(size)] + names for way in cwd}
    return compare(f"the file system alone, {what}: a replacement renamed over each file beside "
                   "a truncate in place",
                   commands, cwd, rounds, [("rename", "truncate")])


BIG_LKR = """// {device} with all of its program memory, for the large executable.
CODEPAGE   NAME=page    START=0x0     END=0x1FFFFF
ACCESSBANK NAME=acs     START=0x0     END=0x5F
DATABANK   NAME=gpr0    START=0x60    END=0xFF
"""


def bench_hex(bin_dir, out, lines, results):
    """pellam on a large executable: the plain program of `lines` lines (its
    object made by the assembler's bench) linked into the device's program
    memory, 1.6 MB of code at 1,000,000 lines, so that the conversion and not
    the start-up is timed."""
    folder = os.path.join(out, "asm")
    stem = f"plain-{lines}"
    with open(os.path.join(folder, "big.lkr"), "w") as f:
        f.write(BIG_LKR.format(device=generate.DEVICE))
    run_once([os.path.join(bin_dir, "tolvane"), "big.lkr", stem + ".o", "/o", stem + ".out", "/q"], folder)
    pellam = os.path.join(bin_dir, "pellam")
    run_once([pellam, stem + ".out", "/q"], folder)
    # The executable's content as the peer reads it: its sections in an ELF file,
    # made from the hex file pellam wrote, so that both convert the same bytes.
    run_once(["objcopy", "-I", "ihex", "-O", "elf32-little", stem + ".hex", stem + ".elf"], folder)
    commands = {
        "pellam": [pellam, stem + ".out", "/q"],
        "objcopy": ["objcopy", "-I", "elf32-little", "-O", "ihex", stem + ".elf", stem + ".objcopy.hex"],
    }
    size = os.path.getsize(os.path.join(folder, stem + ".hex"))
    results["pellam"] = compare(f"the {lines:,}-line program's executable to Intel HEX ({size / 2**20:.1f} MB "
                                "of hex)", commands, folder, 15, [("pellam", "objcopy")])


def dorrit_beside_its_io(bin_dir, folder, executable, sources, label, repeat):
    """dorrit on `executable` beside its floor: its I/O done in one thread, as
    dorrit does it: the executable read, then every source it lists in order,
    and outputs of the sizes of the COD file and listing it writes. The sources
    are opened by the names the executable gives them, their whole paths as the
    assembler records them: each folder on the way costs a look-up."""
    dorrit = [os.path.join(bin_dir, "dorrit"), executable, "/q"]
    run_once(dorrit, folder)
    stem = os.path.splitext(executable)[0]
    sizes = [str(os.path.getsize(os.path.join(folder, stem + ext))) for ext in (".cod", ".lst")]
    reader = os.path.join(folder, "read_files")
    run_once(["cc", "-O2", "-o", reader,
              os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_files.c")], folder)
    commands = {
        "dorrit": dorrit,
        "read": [reader] + sizes + [executable] + [os.path.join(folder, s) for s in sources],
    }
    return compare(label, commands, folder, repeat, [("dorrit", "read")])


def bench_converters(bin_dir, folder, count, results):
    sources = [f"m{n:04d}.asm" for n in range(count)] + [f"top{count}.asm"]
    results["dorrit"] = dorrit_beside_its_io(
        bin_dir, folder, f"link{count}.out", sources,
        f"the {count}-module executable to a COD file and listing, beside reading it and its "
        f"{len(sources)} sources and writing as much in one thread", 15)


DORRIT_LINES = 100_000


def bench_dorrit_program(bin_dir, out, results):
    """dorrit on the executable of one program of DORRIT_LINES lines (the plain
    program of the assembler's bench, linked alone), beside its I/O."""
    folder = os.path.join(out, "asm")
    stem = f"plain-{DORRIT_LINES}"
    with open(os.path.join(folder, "big.lkr"), "w") as f:
        f.write(BIG_LKR.format(device=generate.DEVICE))
    run_once([os.path.join(bin_dir, "brevikwin"), stem + ".asm", f"/o={stem}.o", "/l-", "/q"], folder)
    run_once([os.path.join(bin_dir, "tolvane"), "big.lkr", stem + ".o", "/o", stem + ".out", "/q"], folder)
    results["dorrit-program"] = dorrit_beside_its_io(
        bin_dir, folder, stem + ".out", [stem + ".asm"],
        f"the {DORRIT_LINES:,}-line program's executable to a COD file and listing, beside reading it and "
        "its source and writing as much in one thread", 15)


# ---- goals ------------------------------------------------------------------

def goals(results, sizes, counts, out):
    print("\nGoals (CPU time, user + system, median of the pairs' ratios; a ratio's goal is judged on the"
          " median of this bench and the two before it)")
    g = timing.Goals(out)
    limits = []

    # One start-up is process creation as much as the program, and its pairs
    # spread by a factor of two: the peers' goals sit a tenth above the
    # previous main's figures (0.5 of as, 1.0 of ca65).
    if "startup" in results:
        f = results["startup"]
        for peer, limit in (("as", 0.6), ("ca65", 1.1)):
            if peer in f and not f[peer].error:
                g.ratio(ratio(f["brevikwin"], f[peer]), limit,
                        f"start-up, brevikwin/{peer} on a 20-line program (<= {limit:g})")
        previous.goal(g, f, "brevikwin", previous.NO_DEARER,
                      f"start-up, brevikwin beside the previous main's on a 20-line program (<= {previous.NO_DEARER:g})")
    for key, (tool, _, _, label) in LOOPS.items():
        if ("loop", key) in results:
            previous.goal(g, results[("loop", key)], tool, previous.NO_DEARER,
                          f"{label}: {tool} beside the previous main's (<= {previous.NO_DEARER:g})")
    # brevikwin at or below ca65, and within 0.9 of GNU as, wherever both ran.
    peers = (("as", 0.9, "<= 0.9"), ("ca65", 1.0, "<= 1.0"))
    for label, kind, *_ in ASM_CASES:
        for size in sizes:
            f = results.get((label, size))
            if not f:
                continue
            ours = f["brevikwin"]
            if ours.error and "with listing" in label and ours.error.startswith("Error[102]"):
                # The COD format's block limit, kept by design (see the README): a
                # limit of the format, not of the program's speed.
                limits.append(f"{label}: {size:,} lines pass the COD format's block limit"
                              " (Error 102), as the README says")
                continue
            if ours.error:
                g.say(False, f"{label}, {size:,} lines: brevikwin fails ({ours.error[:120]})")
                continue
            for peer, limit, text in peers:
                if peer in f and not f[peer].error:
                    g.ratio(ratio(ours, f[peer]), limit, f"brevikwin/{peer} {text} on {label}, {size:,} lines")
            if size == 1_000_000:
                g.say(ours.memory < f["as"].memory, f"{label}: memory at 1,000,000 lines {ours.memory / 1024:.0f} MB, "
                      f"as {f['as'].memory / 1024:.0f} MB")
        if (label, "growth") in results:
            figures, small, big = results[(label, "growth")]
            r = growth(figures[f"{big:,}"], figures[f"{small:,}"], figures[f"{STARTUP_LINES:,}"])
            limit = linear_limit(big / small)
            g.ratio(r, limit, f"{label}: growth from {small:,} to {big:,} lines, start-up taken out (<= {limit:g})")
    for count in counts:
        f = results.get(("link", count))
        if f:
            g.ratio(ratio(f["tolvane"], f["ld65"]), 1.0, f"tolvane/ld65 <= 1.0 at {count} modules")
            ours, theirs = f["tolvane"], f["ld65"]
            g.say(not ours.error and not theirs.error and ours.memory < theirs.memory,
                  f"tolvane's peak memory below ld65's at {count} modules: "
                  f"{ours.memory / 1024:.1f} MB, ld65 {theirs.memory / 1024:.1f} MB")
    f = results.get(("link", "growth"))
    if f:
        small, big = counts[-2], counts[-1]
        r = growth(f[f"{big} modules"], f[f"{small} modules"], f["start-up"])
        limit = linear_limit(big / small)
        g.ratio(r, limit, f"tolvane linear in modules: growth from {small:,} to {big:,} modules, "
                f"start-up taken out (<= {limit:g})")
    for key, command in (("librarian-c", "/c"), ("librarian-t", "/t")):
        if key in results:
            g.ratio(ratio(results[key]["sarnic"], results[key]["ar65"]), 1.0,
                    f"sarnic {command}/ar65 <= 1.0 on {LIBRARY_MEMBERS:,} members")
    for count, cases in MEMBER_CASES.items():
        for command, which, kind in cases:
            f = results.get(("librarian", command, which, kind, count))
            if f:
                g.ratio(ratio(f["sarnic"], f["ar65"]), 1.0, f"sarnic/ar65 <= 1.0, /{command} of "
                        f"{WHICH_TEXT[which]} {WHERE_TEXT[kind]} on {count:,} members")
    for count, cases in MEMBER_CASES.items():
        for command, which, kind in cases:
            f = results.get(("replace-floor", which, count))
            if f and kind == "existing":
                # What the /x lines over existing files cost before any work of
                # the tools' own: sarnic must rename a new file over each old
                # one (a failure leaves the old file whole), ar65 truncates it.
                g.figure(ratio(f["rename"], f["truncate"]),
                         f"the file system alone, {WHICH_TEXT[which]} of {count:,} written over: "
                         "a replacement renamed over each beside a truncate in place")
    if "pellam" in results:
        g.ratio(ratio(results["pellam"]["pellam"], results["pellam"]["objcopy"]), 2.0,
                "pellam within twice objcopy on a large executable's content")
    if "dorrit" in results:
        g.ratio(ratio(results["dorrit"]["dorrit"], results["dorrit"]["read"]), 2.0,
                f"dorrit within twice its I/O in one thread on the {counts[-1]}-module executable")
    # One program's I/O is a few large reads, while dorrit builds its line map and
    # symbol records for every line: a figure to watch, with no peer to set a goal.
    if "dorrit-program" in results:
        g.figure(ratio(results["dorrit-program"]["dorrit"], results["dorrit-program"]["read"]),
                 f"dorrit beside its I/O on one {DORRIT_LINES:,}-line program")
    stimulus.goals(results, g)
    g.finish()
    for text in limits:
        print(f"  [limit] {text}")
    held = g.verdicts
    print(f"\n{sum(held)} of {len(held)} goals held"
          + (f"; {len(limits)} line{'s' if len(limits) > 1 else ''} at a limit of the format" if limits else ""))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    bin_dir, out = (os.path.abspath(a) for a in args)
    quick = "--quick" in argv
    for tool in ("as", "ca65", "ld65", "ar65", "objcopy", "cc"):
        if not shutil.which(tool):
            sys.stderr.write(f"bench: {tool} is missing (Debian packages binutils, cc65, gcc)\n")
            return 1
    sizes = [10_000, 100_000] if quick else [10_000, 100_000, 1_000_000]
    counts = [1000] if quick else [1000, 5000]
    os.makedirs(out, exist_ok=True)
    print(timing.setup(out))
    results = {}
    previous_bin = previous.build(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), out)
    bench_assembler(bin_dir, out, sizes, results)
    folder, count = bench_linker(bin_dir, out, counts, results,
                                 LIBRARY_MEMBERS if quick else BIG_LIBRARY_MEMBERS)
    # After the modules: the loop of sarnic runs files two of them.
    bench_startup(bin_dir, previous_bin, out, results)
    bench_librarian(bin_dir, os.path.dirname(folder), results, big=not quick)
    bench_hex(bin_dir, out, sizes[-1], results)
    bench_converters(bin_dir, folder, count, results)
    bench_dorrit_program(bin_dir, out, results)
    stimulus.run(bin_dir, previous_bin, out, quick, results)
    goals(results, sizes, counts, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
