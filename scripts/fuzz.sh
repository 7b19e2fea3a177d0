#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each on its seed corpus. The targets share a fixed
# total of QV_FUZZ_SECONDS (default 240): each runs for its share, as many at once as there are
# cores. Any finding (a crash, a sanitizer report, a time-out) stops the run and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${QV_FUZZ_SECONDS:-240}
# Targets that write files do it in scratch folders under TMPDIR; memory is faster than disk.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 1 ] || seconds=1
echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $(nproc) at a time"
run_one() {
  local target=$1 seconds=$2 name corpus work
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/work/${name}"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="build/fuzz/${name}-" "$work" >"build/fuzz/${name}.log" 2>&1; then
    echo "fuzz ${name}: clean after ${seconds}s"
  else
    echo "fuzz ${name}: FINDING"; tail -n 40 "build/fuzz/${name}.log"
    # 255 makes xargs start no further target.
    return 255
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
