#!/bin/sh
# Ends the Xvfb that start.sh left in the folder, by its pid, and waits until it is gone.
set -eu
dir=$1
[ -s "$dir/pid" ] || exit 0
pid=$(cat "$dir/pid")
kill "$pid" 2>/dev/null || true
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 200 ]; do
  tries=$((tries + 1))
  sleep 0.05
done
rm -f "$dir/display" "$dir/pid"
