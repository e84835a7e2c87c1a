#!/usr/bin/env bash
# Runs the built qtv without a display in tmux pseudo-terminals as users meet it: typing over a
# long value, the console redirected to a file or a pipe, a terminal that cannot show the form,
# error lines after a prompt, the key that ends the run, the mouse wheel and the key legend,
# and nodes selected by typed ranges on a 20,000-node model.
#   qtv_terminal_use_test.sh QTV QTV_MAKECASE ARTIFACT_DIR
# Leaves screen captures in ARTIFACT_DIR (qtv_terminal_use_*.txt).
set -euo pipefail

qtv=$1
makecase=$2
artifacts=$3
mkdir -p "$artifacts"
# shellcheck source=tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

makeScratch

# Twelve nodes of three degrees of freedom, DT 0.01 up to TT 10; 20,000 nodes over ten steps.
work="$scratch/case"
"$makecase" --nodes 12 --dof 3 --dt 0.01 --duration 10 --out "$work" >/dev/null
big="$scratch/big"
"$makecase" --nodes 20000 --dof 3 --dt 0.01 --duration 0.1 --out "$big" >/dev/null

prompt=" Input Working Directory:"
formShown="(1000 steps)"
legend="Tab: next  Space: select  Enter: OK  Esc: Cancel  Ctrl-N: Select nodes"
noDisplay="unset DISPLAY WAYLAND_DISPLAY"

# startQtv WIDTH HEIGHT FOLDER [REDIRECTION]: qtv in the scratch folder, FOLDER typed at the
# prompt (unseen when the output is redirected: the terminal keeps what is typed until qtv
# reads it).
startQtv() {
  startSession "$1" "$2" "trap : INT; cd '$scratch' && $noDisplay && '$qtv' ${4:-}"
  [ -z "${4:-}" ] && waitFor "$prompt"
  keys -l "$3"
  keys Enter
}

# --- Typing over a long value: the short new text is in sight --------------------------------
startQtv 80 24 "$work"
waitFor "$formShown"
# OK -> Cancel -> Start Time; a value longer than the box; End Time; back; over it.
keys Tab Tab
keys -l 0.0000000000000000001
keys Tab BTab
keys -l 1
keys Tab
waitFor "Start Time    [1 "
readableScreen >"$artifacts/qtv_terminal_use_long_value.txt"
keys Escape
waitFor "exit=0"

# --- The console redirected: the form on the controlling terminal, the lines in the file ------
for redirection in "> '$scratch/log'" "| tee '$scratch/log'"; do
  rm -f "$scratch/log"
  startQtv 80 24 "$work" "$redirection"
  waitFor "$formShown"
  # OK -> Cancel -> Start Time -> End Time -> the node list: item 1 (node 2).
  keys Tab Tab Tab Tab Space
  waitFor "*2"
  keys Enter
  for _ in $(seq 100); do
    grep -qF "Press any key" "$scratch/log" 2>/dev/null && break
    sleep 0.1
  done
  keys x
  waitFor "exit=0"
  expected="$prompt No. of Selected Nodes = 1
 Creating Files:
 Node 2:
 z: $work/2z.dep
 * Working for node 2 ...
 *QTV finished

Press any key"
  [ "$(cat "$scratch/log")" = "$expected" ] || {
    fail "qtv $redirection: the console lines differ (< expected, > written)"
    diff <(echo "$expected") "$scratch/log" || true
  }
  expectLine "icanon echo"
done

# --- A terminal that cannot show the form says so, on a line of its own after the prompt -------
startSession 80 24 "cd '$scratch' && $noDisplay && echo '$work' | TERM=dumb '$qtv'"
waitFor "exit="
expectScreen "$prompt
qtv: this terminal (TERM=dumb) cannot show the form; 'qtv extract WORKDIR --nodes LIST' runs without a window (see 'qtv extract --help')
Error: Dialog not opened
icanon echo
exit=0"

# --- Ctrl-D at the prompt: the error starts a new line -----------------------------------------
startSession 80 24 "cd '$scratch' && $noDisplay && '$qtv'"
waitFor "$prompt"
keys C-d
waitFor "exit="
expectScreen "$prompt
qtv: standard input: the input ended while the work directory was asked for
icanon echo
exit=1"

# --- The key that ends the run does not reach the shell -----------------------------------------
startSession 80 24 "cd '$scratch' && $noDisplay && '$qtv'; bash -c 'read -r -t 1 -n 1 left; echo \"left=[\$left]\"'"
waitFor "$prompt"
keys -l "$work"
keys Enter
waitFor "$formShown"
keys Tab Tab Tab Tab Space Enter
waitFor "Press any key"
keys q
waitFor "left=["
expectLine "left=[]"

# --- The legend, the wheel, and nodes selected by typed ranges on a 20,000-node model -------------
for size in 80x24 100x30 120x40; do
  startQtv "${size%x*}" "${size#*x}" "$big"
  waitFor "(10 steps)"
  waitFor "$legend"
  readableScreen >"$artifacts/qtv_terminal_use_$size.txt"
  keys Escape
  waitFor "exit=0"
done

startQtv 100 30 "$big"
waitFor "(10 steps)"
# A wheel turn down over the list (an X10 mouse report of button 65) scrolls it by three items:
# the list offers 2, 3, 4, 5, 6, 8, ... (every sixth node is restrained).
row=$(screen | grep -nF "Nodes" | cut -d: -f1)
column=$(screen | grep -F "Nodes" | awk '{ print index($0, "Nodes") + 12 }')
screen | grep -qE "Nodes +2 " || fail "the list does not start with node 2"
keys -l $'\e[Ma'"$(printf '%b%b' "\\$(printf '%03o' $((32 + column)))" "\\$(printf '%03o' $((32 + row)))")"
waitFor "Nodes      5 "

# Ctrl-N: nodes typed as for 'qtv extract --nodes', with the same errors.
keys C-n
waitFor "Select nodes: ["
keys -l "100-500, 30000"
keys Enter
waitFor "'30000': the last node is 20000"
readableScreen >"$artifacts/qtv_terminal_use_select_error.txt"
keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
keys -l 103
keys Enter
waitFor "node 103 is not offered by the node list"
keys BSpace BSpace BSpace
keys -l "8-12, 500, 19997-20000"
keys Enter
waitWithout "Select nodes: ["
readableScreen >"$artifacts/qtv_terminal_use_selected.txt"
keys Enter
waitFor "Press any key"
dep=$(cd "$big" && LC_ALL=C ls -- *.dep | sort -n | tr '\n' ' ')
[ "$dep" = "8z.dep 9z.dep 10z.dep 11z.dep 12z.dep 500z.dep 19997z.dep 19998z.dep 19999z.dep 20000z.dep " ] ||
  fail "the typed ranges made the files $dep"
keys x
waitFor "exit=0"

finish "all qtv terminal use checks passed"
