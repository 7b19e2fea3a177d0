#!/usr/bin/env bash
# Runs the screen suites with their frames saved and the texts of their screens looked at, and
# writes one contact sheet per screen family: build/shots/<family>/sheet.png (each test's last
# frame), beside each test's distinct frames (<suite>.<test>/<n>.png) and the legibility log
# (frames and texts looked at and failures per test; the failures themselves in <family>.log).
# Not part of the suite: it takes minutes. QV_JOBS caps the build's jobs on a shared machine.
# Usage: scripts/shots.sh [family ...], a family being a screen suite: frame_ui_chat, mahjong, ...
set -euo pipefail
cd "$(dirname "$0")/.."
families=("$@")
if [ ${#families[@]} -eq 0 ]; then
  families=(frame_ui_stage frame_ui_controls frame_ui_chat frame_ui_panel frame_ui_safebox frame_ui_match
            frame_ui_replay frame_ui_web mahjong variant)
fi
cmake --preset test >/dev/null
cmake --build --preset test ${QV_JOBS:+-j"$QV_JOBS"} --target "${families[@]/#/tests_}"
out=build/shots
for family in "${families[@]}"; do
  rm -rf "${out:?}/$family"
  mkdir -p "$out/$family"
  # A failing look fails its test; the sheet is written all the same.
  QV_SHOTS="$PWD/$out/$family" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
    "build/test/tests/tests_$family" --gtest_brief=1 >"$out/$family.log" 2>&1 || true
  frames=$(find "$out/$family" -name '[0-9]*.png' | wc -l)
  read -r texts failures < <(awk '{t += $5; f += $7} END {print t + 0, f + 0}' "$out/$family/legibility.txt" 2>/dev/null || echo "0 0")
  echo "$family: $frames frames, $texts texts looked at, $failures illegible, sheet $out/$family/sheet.png"
done
