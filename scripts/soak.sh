#!/usr/bin/env bash
# Plays 200 hands one after another on auto-play against the test server's computer seats, in a
# Release build on SDL's offscreen driver, and prints the hands per minute, the live engine
# objects, the resources, the heap in use and the resident size after hands 10, 100 and 200.
# QV_SOAK_HANDS sets another number of hands. Not part of the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tests_variant
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export QV_SOAK_HANDS="${QV_SOAK_HANDS:-200}"
build/release/tests/tests_variant --gtest_filter='VariantHandsRunTest.SoakPlaysManyHandsWithFlatMemory'
