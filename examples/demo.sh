#!/bin/bash
# Runs the toolchain's main road on the bundled example (examples/blink):
# assembles each module to an object file, puts the delay module in a library,
# links with the KM535T command file and converts the result to hex and COD.
# Everything is written to a fresh <build>/demo-out; the source tree is untouched.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bin="$build/bin"
out="$build/demo-out"

for tool in brevikwin sarnic tolvane pellam dorrit stimhost; do
  if [ ! -x "$bin/$tool" ]; then
    echo "demo: $bin/$tool is missing; build the project first (make build)" >&2
    exit 1
  fi
done

rm -rf "$out"
mkdir -p "$out"
cp "$here"/blink/*.asm "$here"/blink/*.sti "$here"/blink/*.sbs "$root/lkr/km535t.lkr" "$out/"
cd "$out"

step() { echo; echo "== $*"; }

step "brevikwin: assembling main.asm, table.asm and delay.asm to object files"
for module in main table delay; do
  "$bin/brevikwin" "$module.asm" "/o=$module.o" /q
done

step "sarnic: putting delay.o in the library blink.lib"
"$bin/sarnic" /c blink.lib delay.o
"$bin/sarnic" /t blink.lib

step "tolvane: linking main.o, table.o and blink.lib with km535t.lkr"
"$bin/tolvane" km535t.lkr main.o table.o blink.lib /l . /o blink.out /m blink.map

step "pellam: converting blink.out to Intel HEX"
"$bin/pellam" blink.out

step "dorrit: converting blink.out to a COD file and its listing"
"$bin/dorrit" blink.out

step "stimhost (the workbook): generating blink.scl from the workbook blink.sbs (timed pin and register actions, a clock that starts at the program label start, taken from blink.cod)"
"$bin/stimhost" --device KM535T --symbols blink.cod --open blink.sbs --generate blink.scl quillet

step "stimhost (the controller): converting the older stimulus file buttons.sti to SCL"
"$bin/stimhost" --device KM535T --import buttons.sti ravelin

echo
echo "Outputs in $out:"
for file in main.LST table.LST delay.LST blink.lib blink.out blink.map blink.hex blink.cod blink.lst \
            blink.scl buttons.scl; do
  if [ ! -f "$file" ]; then
    echo "demo: $file was not written" >&2
    exit 1
  fi
done
echo "  listings (assembler): $out/main.LST $out/table.LST $out/delay.LST"
echo "  library:              $out/blink.lib"
echo "  executable (COFF):    $out/blink.out"
echo "  map:                  $out/blink.map"
echo "  hex:                  $out/blink.hex"
echo "  COD:                  $out/blink.cod"
echo "  listing (linked):     $out/blink.lst"
echo "  SCL (workbook):       $out/blink.scl"
echo "  SCL (imported):       $out/buttons.scl"

for file in blink.scl buttons.scl; do
  echo
  echo "== $file"
  cat "$file"
done
