#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder that the
# include rules do not let its folder see. The rules are the build's own
# (include_rules.txt in a build folder, written by src/CMakeLists.txt from the
# libraries each folder's target links): a folder may include from itself and
# from the folders of the libraries it links, directly or through theirs.
# usage: check-include-order.sh [BUILD_FOLDER/include_rules.txt]
# Without one, the normal build's (build/) is taken, or the rules are written
# by configuring the project afresh in a folder of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# > 1)); then
  echo "usage: $0 [BUILD_FOLDER/include_rules.txt]" >&2
  exit 2
fi
if (($# == 1)); then
  rules_file=$1
elif [[ -f $root/build/include_rules.txt ]]; then
  rules_file=$root/build/include_rules.txt
else
  configured=$(mktemp -d)
  trap 'rm -rf "$configured"' EXIT
  if ! cmake -S "$root" -B "$configured" >"$configured/configure.log" 2>&1; then
    tail -n 20 "$configured/configure.log" >&2
    echo "$0: the project does not configure, so its include rules are not known" >&2
    exit 2
  fi
  rules_file=$configured/include_rules.txt
fi
if [[ ! -f $rules_file ]]; then
  echo "$0: no include rules in $rules_file" >&2
  exit 2
fi
rules_file=$(realpath "$rules_file")
cd "$root/src"

declare -A allowed=()
while IFS=: read -r folder below; do
  allowed[$folder]=" $folder $below "
done <"$rules_file"

status=0
declare -A unchecked=()
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  from=${file%%/*}
  to=${included%%/*}
  [[ -d $to ]] || continue  # a header of the system's or a library's
  if [[ -z ${allowed[$from]+set} ]]; then
    unchecked[$from]=1  # not built in this configuration (the Windows window here)
    continue
  fi
  if [[ ${allowed[$from]} != *" $to "* ]]; then
    echo "src/$file includes $included, from a folder its library does not link" >&2
    status=1
  fi
done < <(grep -rHn --include='*.h' --include='*.cpp' '#include "' . | sed 's#^\./##; s#:[0-9]*:#:#')
for folder in "${!unchecked[@]}"; do
  echo "src/$folder is not built here: its includes are left to the build that builds it"
done
if ((status == 0)); then echo "includes run one way"; fi
exit $status
