#!/bin/bash
# make bench: installs the tools it compares with (GNU as and objcopy from
# binutils, ca65/ld65/ar65 from cc65) and taskset (util-linux, to pin timed runs
# to a core), then times the toolchain and the stimulus components beside them
# and beside the previous main's programs, built in BENCH_OUT the first time
# (bench/bench.py, bench/previous.py). Goals are judged on CPU time, so a busy
# machine moves the wall times but not the verdicts, and on the median of the
# last three benches (kept in BENCH_OUT), so one noisy bench does not decide one.
# Nothing here is a test. Inputs and outputs go to BENCH_OUT, by default a
# folder under /tmp: the COD format holds source paths of at most 62 characters.
#   run.sh BUILD [--quick]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
shift || true

for tool in brevikwin sarnic tolvane pellam dorrit stimhost vesperine; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "bench: $build/bin/$tool is missing; build the project first (make build)" >&2
    exit 1
  fi
done
out=${BENCH_OUT:-${TMPDIR:-/tmp}/korvid-bench}
bash "$root/scripts/install-deps.sh" binutils cc65 util-linux
python3 "$here/bench.py" "$build/bin" "$out" "$@"
echo "Inputs and outputs are in $out"
