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
printf '#!/bin/sh\necho "npm $*" >>"%s/calls"\n' "$fake" >"$fake/npm"
chmod +x "$fake"/*

out=$(PATH="$fake:$PATH" bash "$project/scripts/setup.sh")
grep -q '^==> Installing packages: .*cmake' <<<"$out" || { echo "no stage line: $out"; exit 1; }
calls=$(grep -c -- '-o DPkg::Lock::Timeout=600' "$fake/calls" || true)
if [[ $calls -ne 2 ]]; then
  echo "apt-get does not wait for the lock:"
  cat "$fake/calls"
  exit 1
fi
# world-atlas, for the coastlines, into its folder beside the build folders,
# unless it is there already.
if [[ ! -e $project/build-deps/npm/node_modules/world-atlas/land-50m.json ]] &&
  ! grep -q "^npm install --prefix $project/build-deps/npm .*world-atlas@2" "$fake/calls"; then
  echo "npm does not install world-atlas:"
  cat "$fake/calls"
  exit 1
fi
echo "setup.sh installs with the lock timeout"
