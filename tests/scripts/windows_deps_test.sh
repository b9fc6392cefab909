#!/usr/bin/env bash
# scripts/build-windows-deps.sh with apt-get replaced: every apt-get call
# carries the script's own sources, lists and cache (the system's are never
# used or written), a failed download stops it naming the step, and a folder
# it has built already is taken as it is, with no call at all.
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

# update succeeds, source fails: nothing is built.
cat >"$fake/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$fake/calls"
case "\$*" in *" source "*) exit 100 ;; esac
EOF
chmod +x "$fake/apt-get"

status=0
PATH="$fake:$PATH" bash "$project/scripts/build-windows-deps.sh" "$fake/deps" \
  >/dev/null 2>"$fake/err" || status=$?
if [[ $status == 0 ]] || ! grep -q 'apt-get source zlib tiff failed' "$fake/err"; then
  echo "a failed apt-get source went unreported (status $status):"
  cat "$fake/err"
  exit 1
fi
if [[ $(wc -l <"$fake/calls") != 2 ]]; then
  echo "expected apt-get update and apt-get source, got:"
  cat "$fake/calls"
  exit 1
fi
while read -r call; do
  for own in "Dir::Etc::SourceList=$fake/deps/apt/sources.list" Dir::Etc::SourceParts=/dev/null \
    "Dir::State::Lists=$fake/deps/apt/lists" "Dir::Cache=$fake/deps/apt/cache"; do
    if [[ " $call " != *" -o $own "* ]]; then
      echo "apt-get called without -o $own: $call"
      exit 1
    fi
  done
done <"$fake/calls"
if ! grep -Eq '^deb-src http[^ ]+ [a-z]+ main$' "$fake/deps/apt/sources.list"; then
  echo "not a deb-src entry: $(cat "$fake/deps/apt/sources.list")"
  exit 1
fi
if [[ -e $fake/deps/prefix/.made-by ]]; then
  echo "a failed build was marked as made"
  exit 1
fi

# A folder made by this very script: taken as it is.
rm "$fake/calls"
mkdir -p "$fake/deps/prefix"
sha256sum "$project/scripts/build-windows-deps.sh" | cut -d' ' -f1 >"$fake/deps/prefix/.made-by"
PATH="$fake:$PATH" bash "$project/scripts/build-windows-deps.sh" "$fake/deps" >/dev/null
if [[ -e $fake/calls ]]; then
  echo "a folder already built was built again"
  exit 1
fi
echo "build-windows-deps.sh: its own apt state, a loud failure, a kept build"
