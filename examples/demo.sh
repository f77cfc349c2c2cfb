#!/bin/bash
# Runs the toolchain's main job on the bundled example.
set -e
build=${1:-build}
bin="$build/bin"
echo "Built tools:"
for t in brevikwin sarnic tolvane dorrit pellam; do
  if [ -x "$bin/$t" ]; then
    echo "== $t"
    "$bin/$t" 2>&1 | head -3 || true
  fi
done
