#!/usr/bin/env bash
# Builds in Release and prints every benchmark's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
for b in $(find build/release/bench -maxdepth 1 -type f -perm -u+x | sort); do
  "$b"
done
