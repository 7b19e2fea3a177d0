#!/usr/bin/env bash
# How long the client takes to show itself, beside an empty window: builds in Release, then, on
# the desktop's X display or on an Xvfb of its own, starts two empty windows of the client's size,
# one through SDL alone (tools/startup/qvsdlwindow) and one through the client's own host layer
# (tools/startup/qvemptywindow), and the client through the test hall against the test game server,
# QV_ROUNDS times each (5 by default), in turn, and prints the medians side by side: start to each
# empty window's first frame, start to the client's first connecting frame (the wait window), to its
# main window's first frame and to the first frame of the table it sat at, with the ratios to both
# empty windows, the peak memory of the client (and of the processes it started) a moment after the table
# is up, and the median of every step the client marks on its way. The processes note their marks
# in a file (host/StartupMarks.h). A round starts once the last one's processes, the browser's
# the client started included, are gone, and each program QV_GAP_SECONDS (1) after the one before,
# so that none starts while the X server still tears down the last one's window. Not part of the
# suite: run it on an idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${QV_ROUNDS:-5}
settle=${QV_SETTLE_SECONDS:-3}
# Before each program, for the X server to be done with the one before.
gap=${QV_GAP_SECONDS:-1}
cmake --preset release >/dev/null
cmake --build --preset release ${QV_JOBS:+-j"$QV_JOBS"} --target vohq test_game_server test_hall qvemptywindow qvsdlwindow >/dev/null
bin=build/release

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

"$bin/tests/test_game_server" --port-file "$work/port" >/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")

# The milliseconds from the mark "start" (or the given start) to the mark, from a marks file.
since() { awk -v mark="$2" -v from="${3:-}" '$1 == "start" && from == "" { from = $2 }
                                            $1 == mark { to = $2 }
                                            END { if (to != "" && from != "") printf "%.0f", (to - from) / 1e6 }' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)) }'; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# The shared libraries a process has mapped.
libraries_of() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" 2>/dev/null | sort -u | wc -l; }
# The processes the client started (the embedded browser's), by their parent.
children_of() { awk -v parent="$1" '{ if ($4 == parent) print FILENAME }' /proc/[0-9]*/stat 2>/dev/null |
                sed 's|/proc/\([0-9]*\)/stat|\1|'; }

started=""
sdl=(); empty=(); connecting=(); window=(); table=(); memory=(); others=(); libraries=()
for round in $(seq "$rounds"); do
  sleep "$gap"
  marks="$work/sdl$round"
  start=$(date +%s%N)
  QV_STARTUP_MARKS=$marks "$bin/tools/qvsdlwindow"
  sdl+=("$(since "$marks" window-frame "$start")")
  sleep "$gap"

  marks="$work/empty$round"
  start=$(date +%s%N)
  QV_STARTUP_MARKS=$marks "$bin/tools/qvemptywindow"
  empty+=("$(since "$marks" window-frame "$start")")
  sleep "$gap"

  marks="$work/client$round"
  QV_STARTUP_MARKS=$marks "$bin/tests/test_hall" --client "$bin/variant/vohq" --server-port "$port" >/dev/null &
  hall=$!
  for _ in $(seq 400); do grep -q '^table-frame ' "$marks" 2>/dev/null && break; sleep 0.05; done
  client=$(awk '$1 == "window-frame" { print $3 }' "$marks" 2>/dev/null)
  sleep "$settle"
  connecting+=("$(since "$marks" overlay-frame)")
  window+=("$(since "$marks" window-frame)")
  table+=("$(since "$marks" table-frame)")
  if [ -n "$client" ]; then
    memory+=("$(peak_kb "$client")")
    libraries+=("$(libraries_of "$client")")
    total=0
    started=$(children_of "$client")
    for child in $started; do total=$((total + $(peak_kb "$child"))); done
    others+=("$total")
  fi
  kill "$hall" 2>/dev/null || true
  wait "$hall" 2>/dev/null || true
  for _ in $(seq 100); do [ -n "$client" ] && kill -0 "$client" 2>/dev/null || break; sleep 0.05; done
  for child in ${started:-}; do
    for _ in $(seq 100); do kill -0 "$child" 2>/dev/null || break; sleep 0.05; done
  done
done

s=$(printf '%s\n' "${sdl[@]}" | median)
e=$(printf '%s\n' "${empty[@]}" | median)
c=$(printf '%s\n' "${connecting[@]}" | median)
w=$(printf '%s\n' "${window[@]}" | median)
t=$(printf '%s\n' "${table[@]}" | median)
m=$(printf '%s\n' "${memory[@]:-0}" | median)
o=$(printf '%s\n' "${others[@]:-0}" | median)
l=$(printf '%s\n' "${libraries[@]:-0}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "") printf "%.2fx", a / b; else print "-" }'; }
# Each of the client's figures over the SDL window's, then over the host layer's.
ratios() { echo "$(ratio "$1" "$s")  $(ratio "$1" "$e")"; }
echo "start-up, median of $rounds rounds on $DISPLAY (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  %-38s %6s ms\n' "empty SDL window, first frame" "$s"
printf '  %-38s %6s ms\n' "empty host-layer window, first frame" "$e"
echo "  (ratios: over the SDL window, then over the host-layer window)"
if [ -n "$c" ]; then
  printf '  %-38s %6s ms  %s\n' "client, first connecting frame" "$c" "$(ratios "$c")"
else
  printf '  %-38s %s\n' "client, first connecting frame" "none: connected before the box was drawn"
fi
printf '  %-38s %6s ms  %s\n' "client, first main window frame" "${w:--}" "$(ratios "$w")"
printf '  %-38s %6s ms  %s\n' "client, first frame of its table" "${t:--}" "$(ratios "$t")"
printf '  %-38s %6s MB\n' "client's peak memory at the table" "$((m / 1024))"
printf '  %-38s %6s MB\n' "the processes it started, peak" "$((o / 1024))"
printf '  %-38s %6s (%s before main; the empty window %s)\n' "libraries mapped at the table" "$l" \
  "$(ldd "$bin/variant/vohq" | wc -l)" "$(ldd "$bin/tools/qvemptywindow" | wc -l)"
echo "  rounds (SDL / host layer / connecting / window / table ms): ${sdl[*]} / ${empty[*]} / ${connecting[*]} /" \
     "${window[*]} / ${table[*]}"
# Every step the client marks on its way, in the order of the first round, with its median.
echo "  the client's steps (median ms from start):"
for mark in $(awk '$1 != "start" && !seen[$1]++ { print $1 }' "$work/client1" 2>/dev/null); do
  at=$(for round in $(seq "$rounds"); do since "$work/client$round" "$mark"; echo; done | grep . | median)
  printf '    %-30s %6s\n' "$mark" "${at:--}"
done
