#!/usr/bin/env bash
# A box deployment to a fleet of the stand-in's boxes (zo_fleetdeploy_bench
# --server) beside curl making the same requests, read back from the
# stand-in's request log: one curl process on one reused connection, one
# request at a time, then four at once (--parallel-max 4). Goal: the
# console at most 1.5 times curl one at a time.
#
#   bench/fleetdeploy_curl_bench.sh [path/to/zo_fleetdeploy_bench] [boxes ...] (default 1000 5000)
#
# Uses the running stand-in when ZO_STANDIN_URL is set, else starts one.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=${1:-$ROOT/build/bench/zo_fleetdeploy_bench}
shift || true
SIZES=${*:-1000 5000}

[ -x "$BIN" ] || { echo "fleetdeploy_curl_bench: no program at $BIN (build target zo_fleetdeploy_bench)" >&2; exit 1; }

. "$ROOT/bench/standin-session.bash" zo_fleet

ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

for boxes in $SIZES; do
  from=$(stat -c %s "$ZO_STANDIN_LOG")
  out=$("$BIN" --server "$boxes")
  # The console's requests, as curl makes them: each upload sends a file of
  # the size the console sent, under its name.
  tail -c +$((from + 1)) "$ZO_STANDIN_LOG" > "$tmp/requests.log"
  mkdir -p "$tmp/files"
  count=$(/usr/bin/python3 - "$tmp/requests.log" "$ZO_STANDIN_URL" "$tmp/files" "$tmp/curl.cfg" <<'EOF'
import json, os, sys
log, base, files, config = sys.argv[1:5]
made = 0
with open(log) as lines, open(config, 'w') as out:
    for line in lines:
        line = line.strip()
        if not line:
            continue
        entry = json.loads(line)
        if entry.get('route', '').startswith('/_standin'):
            continue
        url = base + entry['path'].lstrip('/')
        if entry.get('rawQuery'):
            url += '?' + entry['rawQuery']
        if made:
            out.write('next\n')
        out.write('url = "%s"\noutput = /dev/null\n' % url.replace('"', '%22'))
        upload = entry.get('upload')
        if entry.get('method') == 'POST' and upload:
            path = os.path.join(files, '%d.bin' % upload['size'])
            if not os.path.exists(path):
                with open(path, 'wb') as data:
                    data.write(b'\0' * upload['size'])
            out.write('form = "file=@%s;filename=%s"\nheader = "Expect:"\n' % (path, upload['name']))
        made += 1
print(made)
EOF
)
  start=$(date +%s%N)
  curl -sS -K "$tmp/curl.cfg" || true
  one=$(ms "$start")
  start=$(date +%s%N)
  curl -sS --no-progress-meter --parallel --parallel-max 4 -K "$tmp/curl.cfg" || true
  four=$(ms "$start")
  console=$(sed -n 's/.*console \(-\?[0-9]*\) ms.*/\1/p' <<<"$out")
  echo "$out"
  awk -v c="$console" -v one="$one" -v four="$four" -v n="$count" 'BEGIN {
    printf "   curl making the same %d requests: %d ms one at a time, %d ms four at once; console %.2fx and %.2fx (goal: 1.5x)\n",
      n, one, four, c / one, c / four }'
done
