#!/usr/bin/env bash
# Runs the window driver on quorvel.exe under Wine, on a virtual display.
# usage: window_test.sh QUORVEL_EXE WINDOW_DRIVER_EXE GRID_FILE
set -euo pipefail
export WINEDEBUG=-all
quorvel=$(winepath -w "$1")
# The grid in a folder whose name is longer than the window has room for.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/$(printf 'survey%.0s' {1..12})"
cp "$3" "$folder/$(printf 'survey%.0s' {1..12})/grid.txt"
grid=$(winepath -w "$folder/$(printf 'survey%.0s' {1..12})/grid.txt")
# A Wine server left from programs run without a display would have none.
wineserver -k 2>/dev/null || true
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" wine "$2" "$quorvel" "$grid" || status=$?
wineserver -k 2>/dev/null || true
# Again with the monitor at 200 % (192 pixels per inch), on a larger screen.
desktop='HKCU\Control Panel\Desktop'
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true  # started without a display by reg
xvfb-run -a -s "-screen 0 2560x2048x24" wine "$2" "$quorvel" "$grid" 2 || status=$?
# At 200 % on a screen too small for the layout at that scale (1600 x 1000):
# the window lays itself out smaller, whole.
# (In a Wine desktop of that size: Wine keeps the display's size between
# its runs otherwise. The desktop gives no exit status: the driver's lines
# tell.)
fit=$(mktemp)
xvfb-run -a -s "-screen 0 2560x2048x24" wine explorer /desktop=quorvel,1600x1000 "$2" "$quorvel" \
  "$grid" fit >"$fit" 2>&1 || true
cat "$fit"
if grep -q "^FAILED" "$fit" || ! grep -q "^ok: the window fits the work area" "$fit"; then status=1; fi
rm -f "$fit"
wineserver -k 2>/dev/null || true
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
wineserver -k 2>/dev/null || true
exit $status
