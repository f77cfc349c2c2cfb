"""The stimulus components in the bench: the workbook opened, generated and
saved at two sizes, the workbook on a device of very many pins at two sizes,
the controller's imports of older stimulus files at two sizes, the start-up of
batch runs beside the assembler's and the previous main's, a script of many
output steps and a long SCL log beside the previous main's. Each growth is
timed with the same run on the smallest input in the same rounds, and that
start-up run is taken out of both sizes."""
import os
import shutil

import generate
import previous
import stimulus_inputs
import timing
from timing import SHORT_RUN_ROUNDS, compare, growth, linear_limit

DEVICE = "KM535T"


def _host(bin_dir, *args):
    return [os.path.join(bin_dir, "stimhost"), "--device", DEVICE, *args]


def _size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def bench_workbook(bin_dir, folder, rows, repeat, results):
    for only_page, key, where in ((1, "page1", "on page 1"), (None, "workbook", "on every page")):
        commands = {}
        files = {}
        for n in rows + [1]:
            book = stimulus_inputs.write_workbook(folder, n, only_page)
            stem = os.path.splitext(os.path.basename(book))[0]
            scl, saved = f"out-{stem}.scl", f"out-{stem}.sbs"
            files[n] = (book, os.path.join(folder, scl), os.path.join(folder, saved))
            commands[f"{n:,} rows"] = _host(bin_dir, "--open", book, "--generate", scl, "--save", saved,
                                            "quillet")
        names = list(commands)
        del files[1]
        figures = compare(f"workbook open, generate and save, rows {where}", commands, folder, repeat,
                          [], growths=[(names[1], names[0], names[2])])
        results[key] = (figures, names, files)


def bench_signals(bin_dir, folder, pins, repeat, results):
    shipped = os.path.join(bin_dir, "..", "share", "korvid", "signals", DEVICE.lower() + ".signals")
    book = stimulus_inputs.write_workbook(folder, 1)
    commands = {}
    for n in pins + [0]:
        path = stimulus_inputs.write_signals(folder, shipped, n)
        commands[f"{n:,} pins more"] = _host(bin_dir, "--signals", path, "--open", book, "--generate",
                                             "pins.scl", "quillet")
    names = list(commands)
    results["signals"] = (compare("a one-row workbook generated on a device of very many pins (its signals file "
                                  "read, its pins listed)", commands, folder, repeat, [],
                                  growths=[(names[1], names[0], names[2])]), names)


def bench_imports(bin_dir, folder, lines, repeat, results):
    for kind in ("sti", "ssti", "ssti-wide", "psti"):
        commands = {}
        for n in lines + [2]:
            path = stimulus_inputs.write_import(folder, kind, n)
            commands[f"{n:,} lines"] = _host(bin_dir, "--import", path, "--overwrite", "ravelin")
        names = list(commands)
        # The wide file names more cycles than a conversion keeps: its error box
        # makes the run's status 1.
        figures = compare(f"import of {kind} files", commands, folder, repeat, [],
                          ok_status=(0, 1) if kind == "ssti-wide" else (0,),
                          growths=[(names[1], names[0], names[2])])
        results[("import", kind)] = (figures, names)


def bench_startup(bin_dir, previous_bin, folder, results):
    generate.write_asm(folder, "plain", 20)
    book = stimulus_inputs.write_workbook(folder, 1)
    commands = {
        "brevikwin": [os.path.join(bin_dir, "brevikwin"), "plain-20.asm", "/o=tiny.o", "/l-", "/q"],
        "help": [os.path.join(bin_dir, "stimhost"), "--help"],
        "generate": _host(bin_dir, "--open", book, "--generate", "tiny.scl", "quillet"),
        "import": _host(bin_dir, "--import", "tiny.sti", "--overwrite", "ravelin"),
        "list": [os.path.join(bin_dir, "vesperine"), "--list"],
    }
    with open(os.path.join(folder, "tiny.sti"), "w") as f:
        f.write("CYCLE RB0\r\n1 1\r\n")
    pairs = previous.add_previous(commands, BATCH, bin_dir, previous_bin)
    results["batch-startup"] = compare("start-up of batch runs (stimhost --help, --generate of a one-row workbook, "
                                       "--import of a two-line file; vesperine --list) beside brevikwin on a 20-line "
                                       "program and beside the previous main's", commands, folder,
                                       SHORT_RUN_ROUNDS, [(name, "brevikwin") for name in BATCH] + pairs)


BATCH = ["help", "generate", "import", "list"]
OUTPUT_STEPS = 1000
FIRED_ROWS = 20_000


def bench_steps(bin_dir, previous_bin, folder, results):
    """Beside the previous main's: a script of OUTPUT_STEPS output steps, each
    a new file (the workbook generated and saved in turn), and a script that
    fires a controller's row FIRED_ROWS times into the SCL log (--scl-log)."""
    book = os.path.basename(stimulus_inputs.write_workbook(folder, 1))
    outputs = os.path.join(folder, "steps")
    with open(os.path.join(folder, "steps.txt"), "w") as f:
        f.write(f"open {book}\n")
        for n in range(OUTPUT_STEPS // 2):
            f.write(f"generate steps/g{n:04d}.scl\nsave steps/s{n:04d}.sbs\n")
    with open(os.path.join(folder, "fire.txt"), "w") as f:
        f.write("cell 262 1 1 RB0\npick 262 1 2 3\ncell 262 1 3 5\npick 262 1 4 2\n")
        f.write("clickcell 262 1 0\n" * FIRED_ROWS)

    def no_outputs(_):
        shutil.rmtree(outputs, ignore_errors=True)
        os.makedirs(outputs)

    runs = {
        "script": (_host(bin_dir, "--script", "steps.txt", "quillet"), no_outputs,
                   f"a script of {OUTPUT_STEPS:,} output steps, each a new file"),
        "log": (_host(bin_dir, "--scl-log", "fired.log", "ravelin", "--script", "fire.txt"), None,
                f"a controller's row fired {FIRED_ROWS:,} times into the SCL log"),
    }
    for key, (command, before, label) in runs.items():
        commands = {"stimhost": command}
        pairs = previous.add_previous(commands, ["stimhost"], bin_dir, previous_bin)
        results[("steps", key)] = (compare(label + ", beside the previous main's", commands, folder, 9, pairs,
                                           before=before), label)


def run(bin_dir, previous_bin, out, quick, results):
    folder = os.path.join(out, "stimulus")
    os.makedirs(folder, exist_ok=True)
    # The components keep their registry and settings in the bench's folder.
    timing.ENV.update(KORVID_REGISTRY=os.path.join(folder, "registry"), XDG_CONFIG_HOME=folder)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        timing.ENV.pop(name, None)
    bench_startup(bin_dir, previous_bin, folder, results)
    bench_steps(bin_dir, previous_bin, folder, results)
    bench_workbook(bin_dir, folder, [10_000, 100_000], 3 if quick else 5, results)
    bench_signals(bin_dir, folder, [10_000, 100_000], 3 if quick else 5, results)
    bench_imports(bin_dir, folder, [100_000, 1_000_000], 3 if quick else 5, results)


# Every growth here is from an input to one ten times as large.
LIMIT = linear_limit(10)


def _growth(figures, names):
    """The growth from the small input to the big one, start-up taken out;
    `names` are the big, small and start-up runs' names in command order."""
    small, big, start = names
    if any(figures[n].error for n in names):
        return None
    return growth(figures[big], figures[small], figures[start])


def goals(results, g):
    if "batch-startup" in results:
        f = results["batch-startup"]
        for name in BATCH:
            previous.goal(g, f, name, previous.NO_DEARER, f"batch start-up ({name}) beside the previous main's "
                          f"(<= {previous.NO_DEARER:g})")
    # The script's steps cost a tenth of the previous main's: the goal keeps
    # most of that gain. The log is written as it grows, a write per entry,
    # where the previous main wrote it once at its end: 1.08 of it.
    for key, limit in (("script", 0.2), ("log", 1.15)):
        if ("steps", key) in results:
            f, label = results[("steps", key)]
            previous.goal(g, f, "stimhost", limit, f"{label}: stimhost beside the previous main's (<= {limit:g})")
    if "page1" in results:
        figures, names, _ = results["page1"]
        g.ratio(_growth(figures, names), LIMIT, f"workbook linear in page 1's rows: growth from {names[0]} to "
                f"{names[1]}, start-up taken out (<= {LIMIT:g})")
    if "workbook" in results:
        figures, names, files = results["workbook"]
        big = figures[names[1]]
        book, scl, saved = files[max(files)]
        sizes = _size(book) + _size(scl) + _size(saved)
        g.say(big.memory * 1024 <= 2 * sizes,
              f"workbook memory at {names[1]} on every page: {big.memory / 1024:.0f} MB, within twice "
              f"input and outputs: {2 * sizes / 2**20:.0f} MB")
    if "signals" in results:
        figures, names = results["signals"]
        g.ratio(_growth(figures, names), LIMIT, f"signals file linear in its pins: growth from {names[0]} to "
                f"{names[1]}, start-up taken out (<= {LIMIT:g})")
    for kind in ("sti", "ssti", "ssti-wide", "psti"):
        if ("import", kind) in results:
            figures, names = results[("import", kind)]
            g.ratio(_growth(figures, names), LIMIT, f"{kind} import linear: growth from {names[0]} to {names[1]}, "
                    f"start-up taken out (<= {LIMIT:g})")
