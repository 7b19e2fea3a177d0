#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test, runs the threaded suites
# under ThreadSanitizer, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
# The ThreadSanitizer build takes the skins the sanitizer build generated.
cmake --preset tsan -DQV_SKINS_FROM="$PWD/build/test/variant" >/dev/null
cmake --build --preset tsan
ctest --preset tsan
scripts/fuzz.sh
