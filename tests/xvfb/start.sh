#!/bin/sh
# Starts Xvfb on a display it chooses itself (-displayfd) and leaves its number and pid in the
# folder given, for the tests that need a real X11 display; stop.sh ends it by that pid.
set -eu
dir=$1
mkdir -p "$dir"
rm -f "$dir/display" "$dir/pid"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" </dev/null >/dev/null 2>&1 &
echo $! >"$dir/pid"
# Xvfb writes the number once it takes connections.
tries=0
until [ -s "$dir/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
echo "Xvfb on :$(cat "$dir/display") (pid $(cat "$dir/pid"))"
