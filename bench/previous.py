"""The previous main's programs, for the lines that have no peer to be judged
against: the programs of commit PREVIOUS_MAIN of this repository, exported
with git archive into OUT/previous-COMMIT and built there once, as `make build`
builds (a release build with its debug information), then kept for later
benches. A line against them is judged like a line against a peer: the CPU
time of alternating pairs, the median of the pairs' ratios.

PREVIOUS_MAIN names the main these goals were first met against. When a merge
makes a line faster for good, PREVIOUS_MAIN moves to that merge, so that the
next loss shows; a line whose goal keeps a gain over it says so in its limit."""
import os
import shutil
import subprocess

from timing import ratio

PREVIOUS_MAIN = "ca63287"

# The limit of a line that is to cost no more than the previous main's: a
# twentieth over parity, the spread of a median of pairs of short runs here.
NO_DEARER = 1.05

# What the lines run: the assembler, the librarian, the batch host with the
# components and signals files it loads, and the viewer.
PROGRAMS = ["brevikwin", "sarnic", "stimhost", "vesperine"]
# With the documents laid out beside the programs: vesperine --list without
# them lists nothing, a cheaper run than the one it is set beside.
TARGETS = PROGRAMS + ["korvid_documents"]


def build(root, out):
    """The folder of the previous main's programs, built on first use; None,
    with the reason printed, when this checkout cannot give that commit."""
    folder = os.path.join(out, f"previous-{PREVIOUS_MAIN}")
    bin_dir = os.path.join(folder, "build", "bin")
    documents = os.path.join(folder, "build", "share", "korvid")
    if all(os.access(os.path.join(bin_dir, t), os.X_OK) for t in PROGRAMS) and os.path.isdir(documents):
        return bin_dir
    source = os.path.join(folder, "source")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(source)
    archive = subprocess.run(["git", "-C", root, "archive", PREVIOUS_MAIN], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    if archive.returncode != 0:
        print(f"\nthe previous main ({PREVIOUS_MAIN}) cannot be taken from {root}: "
              f"{archive.stderr.decode(errors='replace').strip()[:200]}; its lines have no figure")
        return None
    subprocess.run(["tar", "-x", "-C", source], input=archive.stdout, check=True)
    print(f"\nbuilding the previous main ({PREVIOUS_MAIN}) in {folder} (not timed, once) ...", flush=True)
    log = os.path.join(folder, "build.log")
    with open(log, "w") as f:
        steps = [["cmake", "-S", source, "-B", os.path.join(folder, "build"), "-G", "Ninja",
                  "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                 ["cmake", "--build", os.path.join(folder, "build"), "-j", str(os.cpu_count() or 1),
                  "--target"] + TARGETS]
        for step in steps:
            if subprocess.run(step, stdout=f, stderr=subprocess.STDOUT).returncode != 0:
                print(f"the previous main's build failed (see {log}); its lines have no figure")
                return None
    return bin_dir


def add_previous(commands, names, bin_dir, previous_bin):
    """Adds to `commands`, for each of `names`, the same command with the
    previous main's programs in place of those of `bin_dir`, named "NAME prev";
    the (NAME, NAME prev) pairs to judge, none without a previous build."""
    if not previous_bin:
        return []
    mine = bin_dir + os.sep
    for name in names:
        commands[name + " prev"] = [os.path.join(previous_bin, a[len(mine):]) if a.startswith(mine) else a
                                    for a in commands[name]]
    return [(name, name + " prev") for name in names]


def goal(g, figures, name, limit, text):
    """The goal NAME/NAME prev <= limit on `figures`, named by `text`."""
    if name + " prev" not in figures:
        g.ratio(None, limit, text)
    else:
        g.ratio(ratio(figures[name], figures[name + " prev"]), limit, text)
