#!/usr/bin/env bash
# own-display.sh COMMAND...: runs COMMAND on an X server of its own, for the
# tests whose rows move or read the pointer or open pop-ups: on the X server
# that the other tests share, their windows come and go under the pointer.
# Xvfb picks a free display itself (-displayfd), so parallel runs never race
# for a number. ZO_SCREEN (WIDTHxHEIGHTxDEPTH) sizes its screen; 1280x800x24
# unless set.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${ZO_SCREEN:-1280x800x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
read -r number <"$dir/display"
if [ -z "${number:-}" ]; then
  echo "own-display.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  wait "$xvfb"
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb"
wait "$xvfb"
rm -rf "$dir"
exit "$status"
