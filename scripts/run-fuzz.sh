#!/bin/bash
# Runs every fuzz target found in the fuzz build for a bounded time each.
# New inputs go to a scratch folder; the checked-in corpus is only read.
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
status=0
for f in "$build"/fuzz/*_fuzzer; do
  [ -x "$f" ] || continue
  name=$(basename "$f" _fuzzer)
  corpus=$(find . -path "./build*" -prune -o -type d -path "*/fuzz/corpus/$name" -print | head -1)
  scratch=$(mktemp -d)
  echo "== $name ($seconds s)"
  mkdir -p "$build/fuzz/artifacts/$name"
  "$f" -max_total_time="$seconds" -artifact_prefix="$build/fuzz/artifacts/$name/" "$scratch" ${corpus:+"$corpus"} || status=1
  rm -rf "$scratch"
done
exit $status
