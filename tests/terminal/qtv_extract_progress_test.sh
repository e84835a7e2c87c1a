#!/usr/bin/env bash
# `qtv extract` in a tmux pseudo-terminal: the progress line on standard error, redrawn in place
# while the run lasts and gone at its end, then the summary line; with standard error not a
# terminal, the summary line alone.
#   qtv_extract_progress_test.sh QTV QTV_MAKECASE
set -euo pipefail

qtv=$1
makecase=$2
# shellcheck source=tmux_session.sh
source "$(dirname "$0")/tmux_session.sh"

makeScratch

# 1000 nodes (833 offered), 201 steps: about 10,000 files, a run of a second or two.
work="$scratch/case"
"$makecase" --nodes 1000 --dof 3 --dt 0.01 --duration 2 --out "$work" >/dev/null
extract="'$qtv' extract '$work' --nodes all --quantities d,v,a,p --directions x,y,z --quiet"
summary='^qtv extract: 9996 files written, 2009196 lines, 64294272 bytes, [0-9]+\.[0-9]{2} s$'

# Everything the terminal receives goes to terminal.log as well, \r included; the short pause
# lets the pipe start before qtv does.
startSession 100 12 "sleep 0.5; $extract >/dev/null"
tm pipe-pane -o "cat >> '$scratch/terminal.log'"
for _ in $(seq 600); do
  screen | grep -q "^exit=" && break
  sleep 0.1
done
expectLine "exit=0"
grep -qaE $'\r [0-9]+%   [0-9]+\\.[0-9] MB/s   [0-9]+:[0-9]{2} left' "$scratch/terminal.log" ||
  fail "no progress line was drawn: $(tr '\r' '|' <"$scratch/terminal.log" | head -c 300)"
screen | grep -qE "$summary" || { fail "no summary line"; screen; }
if screen | grep -q "MB/s"; then fail "the progress line was left on the screen"; screen; fi

# Standard error into a file: no progress line, no carriage return.
rm -f "$work"/*.dep "$work"/*.vit "$work"/*.faz "$work"/*.acc
eval "$extract" >/dev/null 2>"$scratch/errors"
grep -qE "$summary" "$scratch/errors" || fail "no summary line in the file: $(cat "$scratch/errors")"
[ "$(wc -l <"$scratch/errors")" -eq 1 ] || fail "more than the summary line: $(cat "$scratch/errors")"
if grep -qa $'\r' "$scratch/errors"; then fail "a progress line went to a file"; fi

finish "qtv extract progress: all checks passed"
