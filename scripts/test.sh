#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
scripts/fuzz.sh
