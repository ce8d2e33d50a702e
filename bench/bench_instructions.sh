#!/usr/bin/env bash
# Instructions the program executes per second of running, in each layout, counted by callgrind
# while bench_paint simulates the frames of a running window: figures that do not depend on how
# busy the machine is. Offscreen: the X server's share and the flush to the screen are not in
# them.
#
#   bench/bench_instructions.sh [BUILD-DIR (build-rel)] [SECONDS (5)] [DPR (1)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
seconds=${2:-5}
dpr=${3:-1}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf "%-22s %s\n" "layout (dpr $dpr)" "million instructions per second of running"
for layout in "regular, quiet" "regular, awake" "compact" "micro" "strip"; do
  rm -f "$out"/callgrind.*
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*simulate*' \
    --callgrind-out-file="$out/callgrind.%p" \
    "$build/bench/bench_paint" --frames-only --seconds "$seconds" --dpr "$dpr" \
    --only "$layout" >/dev/null 2>&1
  total=$(callgrind_annotate "$out"/callgrind.* 2>/dev/null |
    awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "$layout|$total|$seconds" | awk -F'|' '{printf "%-22s %8.1f\n", $1, $2 / $3 / 1e6}'
done
