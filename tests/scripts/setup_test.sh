#!/usr/bin/env bash
# scripts/setup.sh, with the package tools replaced: it says what it installs
# and waits for another installation's lock instead of failing at once.
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"  # nothing is installed
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$fake" >"$fake/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
chmod +x "$fake"/*

out=$(PATH="$fake:$PATH" bash "$project/scripts/setup.sh")
grep -q '^==> Installing packages: .*cmake' <<<"$out" || { echo "no stage line: $out"; exit 1; }
calls=$(grep -c -- '-o DPkg::Lock::Timeout=600' "$fake/calls" || true)
if [[ $calls -ne 2 ]]; then
  echo "apt-get does not wait for the lock:"
  cat "$fake/calls"
  exit 1
fi
echo "setup.sh installs with the lock timeout"
