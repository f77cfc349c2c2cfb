#!/bin/bash
# Runs every fuzz target found in the fuzz build for a bounded time each,
# started from all its seed folders (the list the build wrote beside it).
# New inputs go to a scratch folder; the checked-in corpus is only read. An input
# that runs longer than FUZZ_TIMEOUT seconds is a finding, as a crash is. The
# targets' own temporary files live in the scratch folder, which goes at the end.
build=${1:-build-fuzz}
# Absolute, because a target may work in its scratch folder while an input
# runs, and libFuzzer writes a finding when it happens.
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-5}
status=0
found=0
for f in "$build"/fuzz/*_fuzzer; do
  [ -x "$f" ] || continue
  found=1
  name=$(basename "$f" _fuzzer)
  seeds=()
  if [ -f "$f.seeds" ]; then
    while IFS= read -r folder; do
      [ -n "$folder" ] || continue
      if [ ! -d "$folder" ]; then
        echo "run-fuzz: $name: seed folder $folder is missing" >&2
        status=1
        continue
      fi
      seeds+=("$folder")
    done <"$f.seeds"
  fi
  if [ ${#seeds[@]} -eq 0 ]; then
    echo "run-fuzz: $name has no seeds ($f.seeds)" >&2
    status=1
  fi
  scratch=$(mktemp -d)
  mkdir "$scratch/inputs" "$scratch/tmp"
  echo "== $name ($seconds s, timeout $timeout s; seeds: ${seeds[*]#"$PWD/"})"
  mkdir -p "$build/fuzz/artifacts/$name"
  TMPDIR="$scratch/tmp" "$f" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$name/" "$scratch/inputs" "${seeds[@]}" || status=1
  rm -rf "$scratch"
done
if [ $found = 0 ]; then
  echo "run-fuzz: no fuzz target in $build/fuzz" >&2
  exit 1
fi
exit $status
