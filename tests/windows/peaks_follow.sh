#!/usr/bin/env bash
# qtv.exe peaks --follow under Wine on a run the Linux build's stand-in solver writes meanwhile
# (cut within records, with a pause and a restart that truncates the files):
#  - into a file: status 0, at most one restart said, and the output of qtv.exe peaks on the
#    completed files;
#  - on a console: status 0, the table drawn with its status line (written only where it is
#    drawn in place), the last drawing the complete table, and the console's output mode as it
#    was before; the mode restored after a stall (status 1) and after Ctrl-C during the run too
#    (status 130).
#    (Wine's console window takes the virtual terminal mode but shows the sequences as text, so
#    its drawings stand one under the other; a Windows 10 console draws them over each other.)
# Needs a display (with_display.sh): Wine's console works only with one.
# Usage: peaks_follow.sh QTV_EXE CONSOLE_SCREEN_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
screen=$2
linux=$3
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"
makecase=$linux/tools/makecase/qtv-makecase
choices=(--nodes 2,6 --quantities d,a --directions x,y)
fail() { echo "$*" >&2; exit 1; }
cd "$scratch"

# The follow is under way before the solver starts: Wine takes a while to start a program.
solve() {  # FOLDER [OPTIONS...]: writes the run at 100 steps a second
  local folder=$1
  shift
  sleep 2
  "$makecase" "$folder" --nodes 6 --dof 2 --duration 3 --follow-rate 100 "$@" > /dev/null
}

mkdir piped
status=0
wine "$exe" peaks --follow piped "${choices[@]}" --stall 20 > followed.txt 2> errors.txt &
follow=$!
solve piped --chunk 333 --pause-at 40:3 --restart-at 90
wait "$follow" || status=$?
[ "$status" = 0 ] || fail "into a file: status $status: $(cat errors.txt)"
wine "$exe" peaks piped "${choices[@]}" > whole.txt
cmp followed.txt whole.txt || fail "into a file: not the peaks of the completed files"
# On a loaded machine the follow may start after the restart: nothing to restart then.
restarts=$(grep -c ': restarted: ' errors.txt || true)
[ "$restarts" -le 1 ] || fail "into a file: $restarts restarts said: $(cat errors.txt)"
echo "into a file: status 0, the peaks of the completed files, $restarts restart said"

mkdir console
wine "$screen" screen-errors.txt "$exe" peaks --follow console "${choices[@]}" --stall 20 > screen.txt &
follow=$!
solve console
wait "$follow" || fail "on a console: $(cat screen.txt)"
shown=$(tr -d '\r' < screen.txt)
[ "$(sed -n 1p <<< "$shown")" = "status 0" ] || fail "on a console: $shown $(cat screen-errors.txt)"
[ "$(sed -n 2p <<< "$shown")" = "mode restored" ] || fail "on a console: $(sed -n 2p <<< "$shown")"
# The last drawing: the table as qtv.exe peaks writes it on the same console, each row erased to
# its end, then the status line. (Wine writes each drawing's move up over the cursor's row.)
plain=$(tr -d '\033' <<< "$shown" | sed 's/^\[[0-9]*A//; s/\[[KJ]$//; /^\[[KJ]$/d')
last=$(sed -n '/^node  qty /h; /^node  qty /!H; ${x;p}' <<< "$plain")
wine "$screen" screen-errors.txt "$exe" peaks console "${choices[@]}" > table.txt
expected=$(tr -d '\r' < table.txt | sed '1,2d; /^$/d'; echo "step 301 of 301, t = 3 of 3 s, complete")
[ "$(sed '/^$/d; s/, [0-9.]* steps\/s, complete$/, complete/' <<< "$last")" = "$expected" ] ||
  fail "on a console: the last drawing is
$last
not
$expected"
drawings=$(grep -c -e '^waiting for ' -e '^step ' <<< "$plain" || true)
echo "on a console: status 0, $drawings drawings, the last the complete table, the mode restored"

# A stall (a record cut at step 20 and never completed) and Ctrl-C (while the run pauses at step
# 30) end the follow with the console's mode restored.
for end in stall ctrl-c; do
  rm -rf "$end"
  mkdir "$end"
  if [ $end = stall ]; then
    wine "$screen" screen-errors.txt "$exe" peaks --follow $end "${choices[@]}" --stall 2 > screen.txt &
    expected=1
    solver=(--event 20:cut-record)
  else
    wine "$screen" --interrupt-on " of 301, " screen-errors.txt "$exe" peaks --follow $end "${choices[@]}" \
      > screen.txt &
    # 130, as on Linux; the system would end a process that left Ctrl-C to it with a status of
    # its own (Windows 0xC000013A, Wine 0).
    expected=130
    solver=(--pause-at 30:6)
  fi
  follow=$!
  solve $end "${solver[@]}"
  wait "$follow" || fail "$end: $(cat screen.txt)"
  shown=$(tr -d '\r' < screen.txt)
  [[ "$(sed -n 1p <<< "$shown")" =~ ^status\ $expected$ ]] || fail "$end: $shown $(cat screen-errors.txt)"
  [ "$(sed -n 2p <<< "$shown")" = "mode restored" ] || fail "$end: $(sed -n 2p <<< "$shown")"
  grep -q ', complete' <<< "$shown" && fail "$end: the run was followed to its end: $shown"
  echo "$end: $(sed -n 1p <<< "$shown"), the mode restored"
done
