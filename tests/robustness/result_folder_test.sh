#!/usr/bin/env bash
# A result file in a folder that takes no new file, though the file itself
# may be written: the run is refused before anything is written (the old
# result stays whole), with the folder and the system's words. Run as root,
# the check drops to the user nobody, for whom the folder's permissions hold.
# usage: result_folder_test.sh QUORVEL_BATCH SOURCE_DIR
set -euo pipefail
batch=$1
source_dir=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
# The program and its inputs where any user may read them, whatever the
# folders of the build allow.
cp "$batch" "$work/quorvel-batch"
cp "$source_dir/examples/grid.txt" "$source_dir/examples/points.txt" "$work/"
chmod 755 "$work/quorvel-batch"
chmod 644 "$work/grid.txt" "$work/points.txt"
batch=$work/quorvel-batch
mkdir "$work/results"
printf 'the old result\r\n' >"$work/results/r.txt"
chmod 666 "$work/results/r.txt"
chmod 555 "$work/results"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

status=0
"${as_user[@]}" "$batch" "$work/grid.txt" "$work/points.txt" "$work/results/r.txt" >/dev/null 2>"$work/err.txt" || status=$?
[[ $status -eq 1 ]]
grep -q "^error: result file $work/results/r.txt: File access denied (Permission denied; the folder $work/results takes no new file, so the file cannot be replaced safely)$" \
  "$work/err.txt"
[[ $(cat "$work/results/r.txt") == $'the old result\r' ]]
status=0
"${as_user[@]}" "$batch" --stream "$work/grid.txt" "$work/points.txt" "$work/results/r.txt" >/dev/null 2>/dev/null || status=$?
[[ $status -eq 1 ]]
[[ $(cat "$work/results/r.txt") == $'the old result\r' ]]
echo "a result file whose folder takes no new file is refused and stays whole"
