#!/bin/bash
# Times each tool on large generated inputs (bench/generate.py) and prints
# lines per second and objects per second. Nothing here is a test: the numbers
# depend on the machine. Outputs go to <build>/bench-out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bin="$build/bin"
out="$build/bench-out"

for tool in brevikwin sarnic tolvane pellam dorrit; do
  if [ ! -x "$bin/$tool" ]; then
    echo "bench: $bin/$tool is missing; build the project first (make build)" >&2
    exit 1
  fi
done

rm -rf "$out"
python3 "$here/generate.py" "$out"
cd "$out"

now() { date +%s.%N; }
# rate COUNT UNIT START END LABEL
rate() {
  awk -v n="$1" -v unit="$2" -v s="$3" -v e="$4" -v label="$5" 'BEGIN {
    t = e - s; if (t <= 0) t = 0.000001
    printf "%-44s %8d %-8s %8.3f s %12.0f %s/s\n", label, n, unit, t, n / t, unit }'
}

lines=$(wc -l < big.asm)
start=$(now)
"$bin/brevikwin" big.asm /q
rate "$lines" lines "$start" "$(now)" "brevikwin, absolute, big.asm (list, hex, COD)"

start=$(now)
"$bin/brevikwin" big.asm /o=big.o /l- /q
rate "$lines" lines "$start" "$(now)" "brevikwin, object mode, big.asm"

modules=(modules/m*.asm)
count=${#modules[@]}
modlines=$(cat "${modules[@]}" | wc -l)
start=$(now)
for source in "${modules[@]}"; do
  "$bin/brevikwin" "$source" "/o=${source%.asm}.o" /l- /e- /q
done
end=$(now)
rate "$modlines" lines "$start" "$end" "brevikwin, $count modules (one run each)"
rate "$count" objects "$start" "$end" "brevikwin, $count modules (one run each)"

members=(modules/m0[0-9][0-9][0-9].o)
members=("${members[@]:0:100}")
start=$(now)
"$bin/sarnic" /c bench.lib "${members[@]}" > /dev/null
rate "${#members[@]}" objects "$start" "$(now)" "sarnic /c, library of ${#members[@]} members"
start=$(now)
"$bin/sarnic" /t bench.lib > /dev/null
rate "${#members[@]}" objects "$start" "$(now)" "sarnic /t, listing the library"
mkdir -p extracted
start=$(now)
(cd extracted && "$bin/sarnic" /x ../bench.lib > /dev/null)
rate "${#members[@]}" objects "$start" "$(now)" "sarnic /x, extracting every member"

objects=(modules/m*.o)
rest=("${objects[@]:100}")
start=$(now)
"$bin/tolvane" bench.lkr "${rest[@]}" bench.lib /l . /o linked.out /m linked.map /q > /dev/null
rate "${#objects[@]}" objects "$start" "$(now)" "tolvane, ${#rest[@]} objects + ${#members[@]}-member library"

start=$(now)
"$bin/tolvane" bench.lkr "${objects[@]}" /o all.out /q > /dev/null
rate "${#objects[@]}" objects "$start" "$(now)" "tolvane, ${#objects[@]} objects"

start=$(now)
"$bin/pellam" linked.out /q > /dev/null
rate "${#objects[@]}" objects "$start" "$(now)" "pellam, the linked program"

start=$(now)
"$bin/dorrit" linked.out /q > /dev/null
rate "${#objects[@]}" objects "$start" "$(now)" "dorrit, the linked program"

echo "Inputs and outputs are in $out"
