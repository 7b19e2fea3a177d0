#!/usr/bin/env bash
# The launcher the hall starts, copied beside a stand-in client that prints what it was given:
# it becomes the client with the same arguments and the heap tunables, and leaves tunables the
# environment already sets as they are.
#   launcher.sh <launcher>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/vohq"
cat >"$work/vohq-client" <<'CLIENT'
#!/bin/sh
printf '%s|%s\n' "${GLIBC_TUNABLES-unset}" "$*"
CLIENT
chmod +x "$work/vohq-client"
expect() {
  if [ "$1" != "$2" ]; then
    echo "launcher: expected '$2', got '$1'" >&2
    exit 1
  fi
}
expect "$(env -u GLIBC_TUNABLES "$work/vohq" 'a b' c)" "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=33554432|a b c"
expect "$(GLIBC_TUNABLES=glibc.malloc.arena_max=2 "$work/vohq" --standalone)" "glibc.malloc.arena_max=2|--standalone"
rm "$work/vohq-client"
if "$work/vohq" 2>/dev/null; then
  echo "launcher: succeeded without a client beside it" >&2
  exit 1
fi
echo "launcher: passed"
