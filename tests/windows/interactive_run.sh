#!/usr/bin/env bash
# qtv.exe's interactive run as a person has it under Wine, on the display with_display.sh
# gives: in a console window, the file-open box is first given a folder without the results
# files (the message box offers Retry), then the comdin.dat of a generated case; in the dialog
# the user types a Start Time, selects nodes by typed text from the list's context menu, ticks
# Velocity and X, and presses Enter (OK); a key ends the final wait. The history files must be
# the bytes the Linux build's extract writes for the same choice.
# Usage: interactive_run.sh QTV_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
linux=$2
scratch=$(mktemp -d)
run_pid=
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The id of the visible window of this exact name, once it is there, made the active one. A
# search fails now and then when a window goes while it runs: it is asked again.
window() {
  local id=
  for _ in $(seq 60); do
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2> /dev/null | head -1) || true
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || { echo "no window \"$1\" within 60 seconds" >&2; exit 1; }
  xdotool windowactivate --sync "$id" 2> /dev/null || xdotool windowfocus --sync "$id" 2> /dev/null || true
  echo "$id"
}
keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 20 "$1"; }
# Waits until the named window is gone.
closed() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the window \"$1\" stays open" >&2
  exit 1
}

"$linux/tools/makecase/qtv-makecase" "$scratch/case" --nodes 14 --dof 3 --duration 3 > /dev/null
cp -r "$scratch/case" "$scratch/linux"
mkdir "$scratch/empty"
windows_path() { winepath -w "$1" 2> /dev/null; }
empty_file=$(windows_path "$scratch/empty")\\notes.txt
comdin=$(windows_path "$scratch/case/comdin.dat")

(cd "$scratch" && exec wineconsole "$(windows_path "$exe")") &
run_pid=$!

box="Select Any File in the Work Directory"
window "$box" > /dev/null
typed "$empty_file"
keys Return
closed "$box"
window "QTV Message" > /dev/null
keys Return  # Retry, the default button
closed "QTV Message"
window "$box" > /dev/null
# The file name field holds the file chosen before: the new path replaces it.
keys End shift+Home
typed "$comdin"
keys Return
closed "$box"

window "QTV Dialog" > /dev/null
# The focus starts on OK; in tab order: Cancel, Start Time (its text marked), End Time, the list.
keys Tab Tab
typed "0.5"
keys Tab Tab shift+F10 Down Return
window "Select nodes" > /dev/null
typed "5,7"
keys Return
closed "Select nodes"
window "QTV Dialog" > /dev/null
# From the list: Phase Plane, Step Frequency, Displacement, Velocity, Acceleration, X.
keys Tab Tab Tab Tab space Tab Tab space Return
closed "QTV Dialog"

(cd "$scratch" && "$linux/src/qtv" extract linux --nodes 5,7 --start 0.5 --quantities d,v --directions x,z --quiet)
expected=$(cd "$scratch/linux" && ls ./*.dep ./*.vit | wc -l)
[ "$expected" -eq 8 ] || { echo "the Linux build wrote $expected history files, not 8" >&2; exit 1; }
# The files are in place before the final key wait.
for _ in $(seq 300); do
  [ "$(cd "$scratch/case" && ls ./*.dep ./*.vit 2> /dev/null | wc -l)" -eq "$expected" ] && break
  sleep 0.1
done
window ".*qtv\\.exe" > /dev/null
keys space
for _ in $(seq 300); do
  kill -0 "$run_pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$run_pid" 2> /dev/null && { echo "qtv.exe still waits after the key" >&2; exit 1; }
wait "$run_pid" || { echo "qtv.exe ended with status $?" >&2; exit 1; }
run_pid=
diff -r "$scratch/linux" "$scratch/case"
echo "$expected history files from the interactive run of qtv.exe, the same bytes as from qtv extract"
