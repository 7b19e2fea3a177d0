#!/usr/bin/env bash
# The run command of scripts/run.sh as separate processes, watched from outside: the test game
# server (1-second waits from a VohqSvr.ini of the run's own, computer seats at a quick pace, the
# first hand dealt once the player sits), the test hall, which starts the client. The client lets
# its throw's clock run out, so that auto-play plays the hand; once the server says the hand is
# over the client gets SIGTERM, which must end it through the quit flow with exit code 0.
#   hand_run.sh <test_game_server> <test_hall> <client> [<shot checker> <its arguments>...]
# With a shot checker (given its arguments and then the shot's path) (run on an X11 display) the client's window is photographed from outside
# after the player's first throw, until the checker passes the picture, and the figures of the run
# are printed.
set -euo pipefail
server=$1
hall=$2
client=$3
checker=("${@:4}")
# The hand's limit on the clock, far past a hand of 1-second waits.
limit_seconds=${QV_HAND_RUN_SECONDS:-150}
# The table of the test hall's command line, whose waits the rules read.
table=3

work=$(mktemp -d)
server_pid=
hall_pid=
cleanup() {
  [ -n "$hall_pid" ] && kill "$hall_pid" 2>/dev/null && wait "$hall_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "hand run: $*" >&2
  for log in server hall; do
    echo "--- $log" >&2
    tail -n 20 "$work/$log.log" >&2 || true
  done
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits for a line of the log matching the pattern, while the process lives.
wait_for_line() {
  local log=$1 pattern=$2 pid=$3
  local deadline=$(($(now_ms) + limit_seconds * 1000))
  until grep -q -- "$pattern" "$log" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || fail "gone before \"$pattern\""
    [ "$(now_ms)" -lt "$deadline" ] || fail "no \"$pattern\" in ${limit_seconds} s"
    sleep 0.05
  done
}

mkdir -p "$work/config" "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QV_STARTUP_MARKS=$work/marks
printf '[throwwaittime]\r\n%d=1\r\n[pgchwaittime]\r\n%d=1\r\n[tianjiaowaittime]\r\n%d=1\r\n' \
  "$table" "$table" "$table" >"$work/VohqSvr.ini"

"$server" --port-file "$work/port" --folder "$work" --pace 20 --deal-on-entry >"$work/server.log" 2>&1 &
server_pid=$!
wait_for_line "$work/server.log" "test game server on" "$server_pid"

start=$(now_ms)
"$hall" --client "$client" --server-port "$(cat "$work/port")" >"$work/hall.log" 2>&1 &
hall_pid=$!
wait_for_line "$work/server.log" "hand 1 dealt" "$hall_pid"
dealt=$(now_ms)

if [ ${#checker[@]} -gt 0 ]; then
  wait_for_line "$work/server.log" "the player threw (1)" "$hall_pid"
  shot=${QV_HAND_RUN_SHOT:-$work/shot.png}
  shots=1
  until "${checker[@]}" "$shot"; do
    shots=$((shots + 1))
    grep -q "hand 1 over" "$work/server.log" && fail "the hand ended before a shot showed it"
    kill -0 "$hall_pid" 2>/dev/null || fail "the client went before a shot showed it"
  done
  echo "hand run: the shot mid-hand is $shot (shots taken: $shots)"
fi

wait_for_line "$work/server.log" "hand 1 over" "$hall_pid"
over=$(now_ms)
grep "hand 1 over" "$work/server.log"
grep -q "hand 1 over: .*, 0 refused, 0 malformed" "$work/server.log" || fail "the server refused the client"

client_pid=$(awk '$1 == "window-frame" { print $3 }' "$work/marks")
[ -n "$client_pid" ] || fail "the client never showed its window"
kill -TERM "$client_pid"
# The quit flow asks nothing once the server's table is idle: the client ends within moments.
deadline=$(($(now_ms) + 30000))
while kill -0 "$client_pid" 2>/dev/null; do
  [ "$(now_ms)" -lt "$deadline" ] || fail "the client did not end on SIGTERM"
  sleep 0.05
done
set +e
wait "$hall_pid"
status=$?
set -e
hall_pid=
[ "$status" -eq 0 ] || fail "the hall ended with $status"
grep -q "the client ended with 0" "$work/hall.log" || fail "the client did not end with 0"

since_start() {
  awk -v mark="$1" '$1 == "start" { from = $2 } $1 == mark { to = $2 }
                    END { if (from != "" && to != "") printf "%.0f", (to - from) / 1e6 }' "$work/marks"
}
echo "hand run: start to the table's first frame $(since_start table-frame) ms, dealt after" \
  "$((dealt - start)) ms, the hand $((over - dealt)) ms"
