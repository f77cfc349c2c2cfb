#!/bin/bash
# Runs every fuzz target found in the fuzz build for a bounded time each.
# New inputs go to a scratch folder; the checked-in corpus is only read. An input
# that runs longer than FUZZ_TIMEOUT seconds is a finding, as a crash is. The
# targets' own temporary files live in the scratch folder, which goes at the end.
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-5}
status=0
for f in "$build"/fuzz/*_fuzzer; do
  [ -x "$f" ] || continue
  name=$(basename "$f" _fuzzer)
  corpus=$(find "$PWD" -path "$PWD/build*" -prune -o -type d -path "*/fuzz/corpus/$name" -print | head -1)
  scratch=$(mktemp -d)
  mkdir "$scratch/inputs" "$scratch/tmp"
  echo "== $name ($seconds s, timeout $timeout s)"
  mkdir -p "$build/fuzz/artifacts/$name"
  TMPDIR="$scratch/tmp" "$f" -max_total_time="$seconds" -timeout="$timeout" \
    -artifact_prefix="$build/fuzz/artifacts/$name/" "$scratch/inputs" ${corpus:+"$corpus"} || status=1
  rm -rf "$scratch"
done
exit $status
