#!/usr/bin/env bash
# The Windows installer under Wine: installs it silently with the PATH entry
# (/S /PATH), checks the installed files, the Start-menu entry, the uninstall
# entry "Apps" reads (name, publisher, version, size, icon) and the PATH,
# runs the installed quorvel-batch.exe on the installed examples (the same
# result bytes as the Linux build on the repository's examples), uninstalls
# it silently and checks that the folder, the Start-menu entry and the
# uninstall entry are gone and the PATH is as it was. Uses the Wine prefix
# in effect (WINEPREFIX, or the default one); refuses to run where Quorvel is
# installed in it already.
# usage: installer.sh SETUP_EXE LINUX_BATCH SOURCE_DIR
set -euo pipefail
setup=$(realpath "$1")
linux=$(realpath "$2")
source_dir=$(realpath "$3")
export WINEDEBUG=-all
fail() { echo "installer.sh: $*" >&2; exit 1; }

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'
environment_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
# reg_value KEY NAME: the value's data, or nothing (and status 1) when it is not there.
reg_value() {
  local line
  line=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | grep -E "^ +$2 +REG_") || return 1
  sed -E 's/^ +[^ ]+ +REG_[A-Z_]+ +//' <<<"$line"
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

if key_exists "$uninstall_key"; then
  fail "Quorvel is installed in this Wine prefix already: uninstall it first"
fi
path_before=$(reg_value "$environment_key" Path) || fail "no PATH in the Wine prefix's registry"

work=$(mktemp -d)
location=
cleanup() {
  # A failure half-way still uninstalls.
  if [[ -n $location ]] && key_exists "$uninstall_key"; then
    wine "$(winepath -u "$location")/uninstall.exe" /S >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "installing $(basename "$setup") silently"
wine "$setup" /S /PATH || fail "the silent install failed"
wineserver -w
key_exists "$uninstall_key" || fail "no uninstall entry after the install"
location=$(reg_value "$uninstall_key" InstallLocation) || fail "the uninstall entry has no InstallLocation"
[[ $location == 'C:\Program Files\Quorvel' ]] || fail "installed into $location, not C:\\Program Files\\Quorvel"
folder=$(winepath -u "$location")

# The uninstall entry: the version is the one the Linux build prints.
version=$("$linux" --version | awk '{print $2}')
[[ $(reg_value "$uninstall_key" DisplayName) == Quorvel ]] || fail "DisplayName is not Quorvel"
[[ $(reg_value "$uninstall_key" DisplayVersion) == "$version" ]] ||
  fail "DisplayVersion is '$(reg_value "$uninstall_key" DisplayVersion)', the build is $version"
[[ -n $(reg_value "$uninstall_key" Publisher) ]] || fail "no Publisher in the uninstall entry"
[[ $(reg_value "$uninstall_key" DisplayIcon) == "$location\\quorvel.exe,0" ]] || fail "DisplayIcon is not quorvel.exe's"
size=$(reg_value "$uninstall_key" EstimatedSize) || fail "no EstimatedSize in the uninstall entry"
# At least the three programs' size, in KiB.
programs_kib=$(( ($(stat -c %s "$folder/quorvel.exe") + $(stat -c %s "$folder/quorvel-batch.exe") +
                  $(stat -c %s "$folder/quorvel-map.exe")) / 1024 ))
(( size >= programs_kib )) || fail "EstimatedSize $((size)) KiB is less than the programs' $programs_kib KiB"

for file in quorvel.exe quorvel-batch.exe quorvel-grid.exe quorvel-map.exe README.txt uninstall.exe \
            examples/grid.txt examples/points.txt examples/survey.csv examples/dask_points.py; do
  [[ -f $folder/$file ]] || fail "$file is not installed"
done
start_menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')
[[ -f $start_menu/Quorvel.lnk ]] || fail "no Start-menu entry Quorvel.lnk"

path_during=$(reg_value "$environment_key" Path)
[[ $path_during == "$path_before;$location" ]] ||
  fail "the PATH is '$path_during' after the install with /PATH, not the old one and the folder"
# A new command prompt finds quorvel-batch through it.
printed=$(cd "$work" && wine cmd /c quorvel-batch --version | tr -d '\r') ||
  fail "cmd does not find quorvel-batch on the PATH"
[[ $printed == "quorvel-batch $version" ]] || fail "quorvel-batch on the PATH prints '$printed'"

# The installed program on the installed examples, as on Linux.
mkdir "$work/l" "$work/w"
(cd "$work/l" && "$linux" "$source_dir/examples/grid.txt" "$source_dir/examples/points.txt" result.txt \
  >/dev/null 2>&1) || fail "the Linux quorvel-batch failed on the examples"
(cd "$work/w" && wine "$folder/quorvel-batch.exe" "$location\\examples\\grid.txt" \
  "$location\\examples\\points.txt" result.txt >/dev/null 2>&1) ||
  fail "the installed quorvel-batch.exe failed on the installed examples"
[[ -s $work/l/result.txt ]] || fail "the Linux result is empty"
cmp "$work/l/result.txt" "$work/w/result.txt" ||
  fail "the installed quorvel-batch.exe's result differs from the Linux build's"

echo "uninstalling silently while the window runs"
# The window started from the installed folder, as the Finish page starts
# it: the uninstall either removes everything, or (a running program's file
# held) removes nothing of the programs and keeps the uninstall entry.
xvfb-run -a wine "$folder/quorvel.exe" >/dev/null 2>&1 &
window=$!
sleep 5
wine "$folder/uninstall.exe" /S >/dev/null 2>&1 || true
sleep 3
if [[ -e $folder/quorvel.exe ]]; then
  key_exists "$uninstall_key" || fail "quorvel.exe is left but the uninstall entry is gone"
  [[ -e $folder/uninstall.exe ]] || fail "quorvel.exe is left but the uninstaller is gone"
  echo "the uninstall kept Quorvel while its window ran: $(ls "$folder" | tr '\n' ' ')"
else
  [[ ! -e $folder/quorvel-batch.exe ]] || fail "quorvel.exe went but quorvel-batch.exe is left"
  ! key_exists "$uninstall_key" || fail "every program went but the uninstall entry is left"
  echo "the uninstall removed Quorvel while its window ran"
fi
kill "$window" 2>/dev/null || true
wine taskkill /f /im quorvel.exe >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true
wineserver -w

if key_exists "$uninstall_key"; then
  echo "uninstalling silently"
  # The uninstaller runs from a copy of itself in the temporary folder, so
  # that it can remove itself: wait for every process of the prefix.
  wine "$folder/uninstall.exe" /S || fail "the silent uninstall failed"
  wineserver -w
fi
[[ ! -e $folder ]] || fail "$folder is left after the uninstall: $(ls -A "$folder")"
! key_exists "$uninstall_key" || fail "the uninstall entry is left after the uninstall"
[[ ! -e $start_menu/Quorvel.lnk ]] || fail "the Start-menu entry is left after the uninstall"
path_after=$(reg_value "$environment_key" Path)
[[ $path_after == "$path_before" ]] || fail "the PATH is '$path_after' after the uninstall, was '$path_before'"
location=
echo "the installer installed, ran and uninstalled cleanly"
