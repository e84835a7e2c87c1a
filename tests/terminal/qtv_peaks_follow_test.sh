#!/usr/bin/env bash
# `qtv peaks --follow` in a tmux pseudo-terminal while qtv-makecase writes the run as a solver
# does: the table and its status line are redrawn in place as the run grows, and the final
# table, left on the screen, is the one `qtv peaks` gives on the complete files; a limit ends
# the follow with status 3 and the line naming the history; Ctrl-C ends it with the terminal
# as it was.
#   qtv_peaks_follow_test.sh QTV QTV_MAKECASE
set -euo pipefail

qtv=$1
makecase=$2
# shellcheck source=tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

makeScratch

# startRun NAME SECONDS: qtv-makecase writing 12 nodes of 3 dof over SECONDS seconds of
# analysis at 100 steps per second, in the background; returns once comdin.dat is there.
startRun() {
  run="$scratch/$1"
  "$makecase" "$run" --nodes 12 --dt 0.01 --duration "$2" --follow-rate 100 --chunk 500 >/dev/null &
  writer=$!
  for _ in $(seq 100); do
    [ -f "$run/comdin.dat" ] && return 0
    sleep 0.05
  done
  fail "qtv-makecase wrote no comdin.dat"
}

# waitForExit: until the shell shows the status line (30 seconds at most).
waitForExit() {
  for _ in $(seq 300); do
    screen | grep -q "^exit=" && return 0
    sleep 0.1
  done
  fail "qtv never ended"
  screen
}

selection="--nodes 2,6,8,12 --quantities d,a --directions x,y"

# A run of 6 s on a terminal of 100 x 15: the 16 rows of the table do not fit while it grows,
# and its lines are wider than the terminal at times, and wrap; each drawing replaces the one
# before, from the screen's top corner too (where tmux keeps a screen erased at once in its
# history). The last drawing shows the whole table.
startRun growing 6
startSession 100 15 "'$qtv' peaks --follow '$run' $selection"
waitForMatch -E "^step [0-9]+ of 601, t = [0-9.]+ of 6 s, .*growing$"
growing=$(screenText)
waitForExit
wait "$writer"
expectLine "exit=0"
# Everything the terminal shows and has scrolled off.
allRows=$(tm capture-pane -p -J -S -1000 | sed 's/ *$//')
[ "$(grep -cE '^node +(quantity|qty) ' <<<"$growing")" -eq 1 ] || fail "not one table while growing: $growing"
grep -qE '^\.\.\. [0-9]+ more rows, shown once the run is complete$' <<<"$growing" ||
  fail "the cut table does not say so: $growing"
[ "$(grep -cE '^node +(quantity|qty) ' <<<"$allRows")" -eq 1 ] || fail "not one table in all: $allRows"
grep -qE "^step 601 of 601, t = 6 of 6 s, .*complete$" <<<"$allRows" || fail "no complete status: $allRows"
# The final table is that of the complete files.
whole=$("$qtv" peaks "$run" $selection)
while IFS= read -r row; do
  grep -qxF -- "$row" <<<"$allRows" || fail "the final table lacks the row '$row'"
done <<<"$whole"

# A limit crossed: status 3 and the line that names the history, the table above it.
startRun limited 6
startSession 120 30 "'$qtv' peaks --follow '$run' --nodes 6 --quantities a --directions x,y --limit a=3"
waitForExit
wait "$writer"
expectLine "exit=3"
screenText | grep -qE "^qtv: .*: limit exceeded: node 6 acceleration [xyz] = -?[0-9.]+ at t = [0-9.]+ s \(limit 3\)$" ||
  { fail "no line naming the history"; screen; }

# Ctrl-C while the run grows: the shell is back with the terminal in line mode (after the "^C"
# the terminal echoes). The shell that runs qtv only notes the interrupt, to write the status.
startRun interrupted 6
startSession 120 30 "trap : INT; '$qtv' peaks --follow '$run' $selection"
waitFor "growing"
keys C-c
waitForExit
kill "$writer" 2>/dev/null || true
wait "$writer" 2>/dev/null || true
expectLine "exit=130"
screen | grep -qE "icanon echo *$" || { fail "the terminal was left out of line mode"; screen; }

finish "qtv peaks --follow on a terminal: all checks passed"
