#!/usr/bin/env bash
# A box deployment to a fleet of the stand-in's boxes on a link where every
# request waits some milliseconds at the stand-in (its `delay` fault on every
# route): the console's run, and the part of it until every box's list was
# checked, before the first upload.
#
#   bench/fleetdeploy_link_bench.sh [path/to/zo_fleetdeploy_bench] [boxes, default 200] [ms, default 20]
#
# Uses the running stand-in when ZO_STANDIN_URL is set, else starts one.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=${1:-$ROOT/build/bench/zo_fleetdeploy_bench}
BOXES=${2:-200}
DELAY=${3:-20}

[ -x "$BIN" ] || { echo "fleetdeploy_link_bench: no program at $BIN (build target zo_fleetdeploy_bench)" >&2; exit 1; }

. "$ROOT/bench/standin-session.bash" zo_fleet

curl -sS --fail -o /dev/null "${ZO_STANDIN_URL}_standin/fault?path=&kind=delay&count=1000000&ms=$DELAY"
out=$("$BIN" --server "$BOXES") || status=$?
curl -sS --fail -o /dev/null "${ZO_STANDIN_URL}_standin/reset"
echo "$out, $DELAY ms per request"
exit "${status:-0}"
