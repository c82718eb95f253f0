#!/usr/bin/env bash
# The window thread's work per kept box (zo_fleetcost_bench), counted in
# instructions by callgrind at two fleet sizes: the count does not move
# with the machine's load. Linear work costs as many instructions per box
# at both sizes; goal: the larger fleet at most 1.5 times the smaller's per box.
#
#   bench/fleetcost_bench.sh [path/to/zo_fleetcost_bench] [small] [large]  (default 2000 10000)
#
# Exits 1 when a part misses the goal.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=${1:-$ROOT/build/bench/zo_fleetcost_bench}
SMALL=${2:-2000}
LARGE=${3:-10000}

[ -x "$BIN" ] || { echo "fleetcost_bench: no program at $BIN (build target zo_fleetcost_bench)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "fleetcost_bench: valgrind is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

# Instructions of the part's own function, and what it calls.
count() {
  local part=$1 fn=$2 boxes=$3
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect="*$fn*" \
    --callgrind-out-file="$tmp/out" "$BIN" "$part" "$boxes" >/dev/null 2>&1
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$tmp/out"
}

status=0
for part in "kept costKept the login's start: kept boxes read and listed" \
            "seen costSeen what the desk saw of each box read, each fetched list judged and recorded" \
            "first costFirst a deployment to every kept box asking each box first of the login's check" \
            "question costQuestion the question offering every replaced box's list back, its list carried whole"; do
  read -r name fn words <<<"$part"
  small=$(count "$name" "$fn" "$SMALL")
  large=$(count "$name" "$fn" "$LARGE")
  if awk -v s="$small" -v l="$large" -v a="$SMALL" -v b="$LARGE" -v w="$words" 'BEGIN {
      ps = s / a; pl = l / b; r = pl / ps
      printf "%-96s %6d instructions a box at %d boxes, %6d at %d (%.2fx; goal 1.5x): %s\n",
        w, ps, a, pl, b, r, r <= 1.5 ? "met" : "NOT MET"
      exit r <= 1.5 ? 0 : 1 }'; then :; else status=1; fi
done
exit $status
