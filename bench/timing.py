"""Timing for the bench: a command's wall and CPU time and peak memory, and
comparisons run in rounds with their ratios taken round by round.

Goals are judged on CPU time (user and system) of the command alone: on a
machine busy with other work, wall time measures the queue for a core as much
as the program, while CPU time only moves with cache and memory contention,
and that weighs on both sides of a pair run next to each other. Every timed run
is pinned to one core when taskset can do it, so that both sides of a pair run
on the same core and no run migrates half way."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ENV = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", TZ="UTC", LC_ALL="C")

_measure = None  # the built measure helper (measure.c)
_pin = []        # the taskset prefix of timed runs, empty when runs cannot be pinned


def setup(out):
    """Builds the measure helper in `out` and picks the core timed runs are
    pinned to: the last one this process may use. Returns a line saying how
    runs are timed."""
    global _measure, _pin
    _measure = os.path.join(out, "measure")
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure.c")
    subprocess.run(["cc", "-O2", "-o", _measure, source], check=True)
    cores = sorted(os.sched_getaffinity(0))
    if shutil.which("taskset") and len(cores) > 1:
        _pin = ["taskset", "-c", str(cores[-1])]
        return f"timed runs pinned to core {cores[-1]} of {len(cores)}; goals judged on CPU time (user + system)"
    _pin = []
    return "timed runs not pinned (no taskset, or one core); goals judged on CPU time (user + system)"


def repeated(count, argv):
    """`argv` run `count` times in a row and timed as one run (measure.c's -n)."""
    return ["-n", str(count)] + argv


def run_once(argv, cwd, ok_status=(0,), pin=False):
    """Wall seconds, CPU seconds (user and system) and peak resident kilobytes of
    one run of `argv` alone; raises on an exit status outside `ok_status`.
    `pin` runs it on the bench's core (setup); runs made in parallel to prepare
    inputs are not pinned."""
    handle, report = tempfile.mkstemp(prefix="measure-")
    os.close(handle)
    try:
        proc = subprocess.run((_pin if pin else []) + [_measure, report] + argv, cwd=cwd, env=ENV,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if proc.returncode not in ok_status:
            err = proc.stderr.decode(errors="replace").strip()
            raise RuntimeError(f"{' '.join(argv)} exited with {proc.returncode}: {err[:300]}")
        with open(report) as f:
            wall, cpu, kb = (int(v) for v in f.read().split())
    finally:
        os.unlink(report)
    return wall / 1e6, cpu / 1e6, kb


class Figure:
    def __init__(self, name):
        self.name = name
        self.times = []  # wall seconds, one per round
        self.cpus = []   # CPU seconds, one per round
        self.memory = 0
        self.error = None

    @property
    def time(self):
        return statistics.median(self.times) if self.times else None

    @property
    def cpu(self):
        return statistics.median(self.cpus) if self.cpus else None


class _RoundByRound:
    """Figures taken round by round (`values`) and their median."""

    values = []
    rounds = "rounds"

    @property
    def value(self):
        return statistics.median(self.values) if self.values else None

    def spread(self):
        low, high = min(self.values), max(self.values)
        return f"{self.value:.2f} CPU [{low:.2f}..{high:.2f} over {len(self.values)} {self.rounds}]"


class Ratio(_RoundByRound):
    """The ratio of two tools' CPU times taken pair by pair, where the two ran
    next to each other, and the median of those; the wall-time ratio is shown
    beside it and decides nothing."""

    rounds = "pairs"

    def __init__(self, a, b):
        self.a, self.b = a, b
        n = min(len(a.times), len(b.times))
        self.walls = [a.times[i] / b.times[i] for i in range(n) if b.times[i] > 0]
        self.values = [a.cpus[i] / b.cpus[i] for i in range(n) if b.cpus[i] > 0]

    def text(self):
        if not self.values:
            return f"{self.a.name}/{self.b.name}: no figure"
        wall = f", wall {statistics.median(self.walls):.2f}" if self.walls else ""
        return f"{self.a.name}/{self.b.name} = {self.spread()}{wall}"


class Growth(_RoundByRound):
    """How a tool's time grows from a small input to a big one, with the
    start-up run taken out of both: (t(big) - t(start-up)) / (t(small) -
    t(start-up)), in CPU time, round by round, and the median of those. Without
    the subtraction a fixed start-up cost hides part of the growth."""

    def __init__(self, big, small, start):
        self.big, self.small, self.start = big, small, start
        n = min(len(big.cpus), len(small.cpus), len(start.cpus))
        self.values = [(big.cpus[i] - start.cpus[i]) / (small.cpus[i] - start.cpus[i])
                       for i in range(n) if small.cpus[i] > start.cpus[i]]

    def text(self):
        if not self.values:
            return f"growth {self.big.name} over {self.small.name}: no figure"
        big, small, start = self.big.name, self.small.name, self.start.name
        return f"growth ({big} - {start}) / ({small} - {start}) = {self.spread()}"


def compare(label, commands, cwd, repeat, ratios, ok_status=(0,), growths=(), before=None):
    """Runs each command `repeat` times in rounds, every tool once per round, so
    that a tool and its peer alternate; the order is turned round every other
    round, so neither side always runs first (after the other's cache use).
    Runs in `cwd` (one folder, or a folder per tool); `before(tool)`, when
    given, runs untimed before each run. Prints the medians of wall and CPU
    time, the peak memory, the ratios of the (a, b) pairs of `ratios` and the
    growths of the (big, small, start-up) triples of `growths`; {tool: Figure}."""
    figures = {tool: Figure(tool) for tool in commands}
    tools = list(commands)
    for round_ in range(repeat):
        for tool in (tools if round_ % 2 == 0 else reversed(tools)):
            fig = figures[tool]
            if fig.error:
                continue
            where = cwd[tool] if isinstance(cwd, dict) else cwd
            try:
                if before:
                    before(tool)
                seconds, cpu, kb = run_once(commands[tool], where, ok_status, pin=True)
            except RuntimeError as e:
                fig.error = str(e)
                continue
            fig.times.append(seconds)
            fig.cpus.append(cpu)
            fig.memory = max(fig.memory, kb)
    print(f"\n{label}")
    for tool, fig in figures.items():
        if fig.error:
            print(f"  {tool:10} fails: {fig.error}")
        else:
            print(f"  {tool:10} {fig.time:9.3f} s wall {fig.cpu:9.3f} s CPU {fig.memory / 1024:9.1f} MB"
                  f"  ({len(fig.times)} runs)")
    for a, b in ratios:
        if a in figures and b in figures and not figures[a].error and not figures[b].error:
            print("  " + Ratio(figures[a], figures[b]).text())
    for big, small, start in growths:
        if not any(figures[t].error for t in (big, small, start)):
            print("  " + Growth(figures[big], figures[small], figures[start]).text())
    sys.stdout.flush()
    return figures


def ratio(a, b):
    """The median of the pair-by-pair CPU-time ratios of a to b."""
    return Ratio(a, b).value


# Runs of a millisecond or two: on a shared machine their pair-by-pair ratios
# spread by a factor of two or three, so a median of 21 pairs still moved by
# 0.3 from one bench to the next. Many pairs cost a few seconds here.
SHORT_RUN_ROUNDS = 101


# A tool is linear in its input when, start-up taken out, ten times the input
# costs at most twelve times the time: caches hold less of a bigger input.
LINEAR_SLACK = 1.2


def linear_limit(scale):
    """The largest growth that counts as linear when the input grows `scale` times."""
    return LINEAR_SLACK * scale


def growth(big, small, start):
    """The median of the round-by-round growths from small to big, start-up taken out."""
    return Growth(big, small, start).value


class Goals:
    """The goals of a bench and their verdicts. A goal on a ratio is judged on
    the median of its figure in this bench and in the two benches before it
    (kept in OUT/goal-figures.json, fewer while there are fewer), so that one
    noisy bench neither misses a goal nor sends anyone tuning. Figures without
    a goal are printed as they are."""

    KEPT = 3

    def __init__(self, out):
        self.path = os.path.join(out, "goal-figures.json")
        try:
            with open(self.path) as f:
                self.history = json.load(f)
        except (OSError, ValueError):
            self.history = {}
        self.verdicts = []
        self.figures = []

    def say(self, ok, text):
        """A goal judged on this bench alone (memory, a failure)."""
        self.verdicts.append(ok)
        print(f"  [{'held' if ok else 'MISSED'}] {text}")

    def ratio(self, value, limit, text):
        """A goal `value` <= `limit`, `text` naming it without its figure."""
        if value is None:
            self.say(False, f"{text}: no figure")
            return
        kept = (self.history.get(text, []) + [value])[-self.KEPT:]
        self.history[text] = kept
        median = statistics.median(kept)
        if len(kept) == 1:
            figure = f"{value:.2f}"
        else:
            figure = (f"{median:.2f}, the median of {len(kept)} benches ("
                      + ", ".join(f"{v:.2f}" for v in kept) + ")")
        self.say(median <= limit, f"{text}: {figure}")

    def figure(self, value, text):
        self.figures.append(f"{text}: " + (f"{value:.2f}" if value is not None else "no figure"))

    def finish(self):
        for text in self.figures:
            print(f"  [figure] {text}")
        with open(self.path, "w") as f:
            json.dump(self.history, f, indent=1, sort_keys=True)
