#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test, runs the threaded suites
# under ThreadSanitizer, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
scripts/fuzz.sh
