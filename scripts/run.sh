#!/usr/bin/env bash
# Installs what is missing, builds the client and the test peers in Release, starts the test game
# server and the test hall, which starts the client as the platform's hall does. Closing the
# client's window ends it all, and so does Ctrl+C. Without a display the
# client runs on SDL's offscreen and dummy drivers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target vohq test_game_server test_hall

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: the client runs on SDL's offscreen driver"
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server saves each hand the player plays as his replay, where the client's replay board looks.
build/release/tests/test_game_server --port-file "$work/port" --replays build/release/variant/replays &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "the test game server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the test game server gave no port" >&2; exit 1; }

set +e
build/release/tests/test_hall --client build/release/variant/vohq --server-port "$(cat "$work/port")"
status=$?
set -e
echo "the client's day log: build/release/variant/Game$(date +%Y%m%d).log"
exit "$status"
