#!/usr/bin/env bash
# qtv.exe's texts with a Romanian folder name, under Wine, on the display with_display.sh gives:
# redirected, its standard output and error hold the name's exact UTF-8 bytes; in a console
# whose code pages are not UTF-8 (a driver's own console), the screen shows the name's letters,
# a name typed at the interactive run's prompt is read as typed, and the code pages are the
# same after the run as before.
# Usage: console_text.sh QTV_EXE CONSOLE_SESSION_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
driver=$2
linux=$3
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"

name="Analiză seismică"
typed_name="Învățare și măsurători"  # a folder without the results files
"$linux/tools/makecase/qtv-makecase" "$scratch/$name" --nodes 4 --dof 2 --duration 0.2 > /dev/null
mkdir "$scratch/$typed_name"
folder=$(winepath -w "$scratch/$name")
missing="$folder\\lipsă"
expected_error="qtv: $missing\\comdin.dat: cannot open: No such file or directory"
fail() { echo "$1" >&2; shift; printf '%s\n' "$@" >&2; exit 1; }

# Redirected: the bytes themselves.
wine "$exe" info "$folder" > "$scratch/out.txt"
grep -qxF "Work directory: $folder" <(tr -d '\r' < "$scratch/out.txt") || fail "redirected output:" "$(cat "$scratch/out.txt")"
status=0
wine "$exe" info "$missing" 2> "$scratch/errors.txt" || status=$?
[ "$status" -eq 1 ] && [ "$(tr -d '\r' < "$scratch/errors.txt")" = "$expected_error" ] ||
  fail "redirected error (status $status):" "$(cat "$scratch/errors.txt")"
echo "redirected: the name's UTF-8 bytes on standard output and standard error"

# On the console: what the screen shows, and the code pages before and after.
session() { wine "$driver" "$@" | tr -d '\r'; }
same_code_pages() { grep -qE '^code pages before ([0-9]+) ([0-9]+) after \1 \2$' <<< "$1"; }
shown=$(session "" "" "$(winepath -w "$exe")" info "$folder")
grep -qx "status 0" <<< "$shown" && grep -qxF "Work directory: $folder" <<< "$shown" && same_code_pages "$shown" ||
  fail "info on the console:" "$shown"
shown=$(session "" "" "$(winepath -w "$exe")" info "$missing")
grep -qx "status 1" <<< "$shown" && grep -qxF "$expected_error" <<< "$shown" && same_code_pages "$shown" ||
  fail "an error on the console:" "$shown"
echo "console: the name's letters on the screen, the code pages as they were"

# The interactive run: the file-open box cancelled, the name typed at the console's prompt. The
# folder is found (a misread one would not be: the box would come again), so the message box
# says the results files are missing; Cancel ends the run.
prompt=" Input Working Directory:"
session "$prompt" "$(winepath -w "$scratch/$typed_name")" "$(winepath -w "$exe")" > "$scratch/session.txt" &
session_pid=$!
answer() {  # presses a key in the window of this exact name once it is there
  local id=
  for _ in $(seq 60); do
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2> /dev/null | head -1) || true
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || fail "no window \"$1\" within 60 seconds" "$(cat "$scratch/session.txt")"
  xdotool windowactivate --sync "$id" 2> /dev/null || xdotool windowfocus --sync "$id" 2> /dev/null || true
  xdotool key "$2"
}
answer "Select Any File in the Work Directory" Escape
answer "QTV Message" Escape
wait "$session_pid" || fail "the console session failed:" "$(cat "$scratch/session.txt")"
shown=$(cat "$scratch/session.txt")
grep -qx "status 0" <<< "$shown" && grep -qxF "$prompt$(winepath -w "$scratch/$typed_name")" <<< "$shown" &&
  ! grep -q "Directory doesn't exist" <<< "$shown" && same_code_pages "$shown" || fail "the typed name:" "$shown"
echo "prompt: the typed name read as typed, the code pages as they were"
