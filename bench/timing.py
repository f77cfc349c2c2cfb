"""Timing for the bench: a command's wall and CPU time and peak memory, and
comparisons run in rounds with their ratios taken round by round."""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ENV = dict(os.environ, SOURCE_DATE_EPOCH="1700000000", TZ="UTC", LC_ALL="C")


def run_once(argv, cwd, ok_status=(0,)):
    """Wall seconds, CPU seconds (user and system) and peak resident kilobytes of
    one run; raises on an exit status outside `ok_status`. GNU time measures the
    memory: a child forked from this script would count the script's own pages
    in its peak."""
    handle, report = tempfile.mkstemp(prefix="peak-")
    os.close(handle)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, cwd=cwd, env=ENV,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if proc.returncode not in ok_status:
        os.unlink(report)
        err = proc.stderr.decode(errors="replace").strip()
        raise RuntimeError(f"{' '.join(argv)} exited with {proc.returncode}: {err[:300]}")
    with open(report) as f:
        kb = int(f.read().split()[-1])
    os.unlink(report)
    return seconds, cpu, kb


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


class Ratio:
    """The ratio of two tools' times taken round by round, where the two ran
    next to each other: a burst of other work on the machine slows both."""

    def __init__(self, a, b):
        self.a, self.b = a, b
        n = min(len(a.times), len(b.times))
        self.walls = [a.times[i] / b.times[i] for i in range(n) if b.times[i] > 0]
        self.cpus = [a.cpus[i] / b.cpus[i] for i in range(n) if b.cpus[i] > 0]

    @property
    def value(self):
        return statistics.median(self.walls) if self.walls else None

    def text(self):
        if not self.walls:
            return f"{self.a.name}/{self.b.name}: no figure"
        cpu = f", CPU {statistics.median(self.cpus):.2f}" if self.cpus else ""
        return (f"{self.a.name}/{self.b.name} = {self.value:.2f} "
                f"[{min(self.walls):.2f}..{max(self.walls):.2f} over {len(self.walls)} pairs]{cpu}")


def compare(label, commands, cwd, repeat, ratios, ok_status=(0,)):
    """Runs each command `repeat` times in rounds, every tool once per round and
    the order turned round every other round, in `cwd` (one folder, or a folder
    per tool); prints the medians of wall and CPU time, the peak memory and the
    ratios of the (a, b) pairs of `ratios`, each the median of the ratios of the
    rounds with its spread; {tool: Figure}."""
    figures = {tool: Figure(tool) for tool in commands}
    tools = list(commands)
    for round_ in range(repeat):
        for tool in (tools if round_ % 2 == 0 else reversed(tools)):
            fig = figures[tool]
            if fig.error:
                continue
            try:
                seconds, cpu, kb = run_once(commands[tool], cwd[tool] if isinstance(cwd, dict) else cwd,
                                            ok_status)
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
    sys.stdout.flush()
    return figures


def ratio(a, b):
    """The median of the round-by-round wall-time ratios of a to b."""
    return Ratio(a, b).value


def median_ratio(a, b):
    """The ratio of the median wall times of figures from different
    comparisons, whose rounds did not run side by side."""
    return a.time / b.time if a.time and b.time else None
