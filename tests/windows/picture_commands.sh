#!/usr/bin/env bash
# qtv.exe has no pictures: plot and view say so in one line, where to make them instead, and
# end with status 2, whatever else the command line holds.
# Usage: picture_commands.sh QTV_EXE
set -euo pipefail
exe=$1
: "${WINEPREFIX:?set WINEPREFIX to a prefix inside the build folder}"
export WINEDEBUG=${WINEDEBUG:--all}
for command in "plot work --nodes 2 -o history.png" "view work --nodes 2" "plot" "view --follow"; do
  status=0
  # shellcheck disable=SC2086  # the command's words
  errors=$(wine "$exe" $command 2>&1 > /dev/null | tr -d '\r') || status=$?
  name=${command%% *}
  expected="qtv: $name: this build draws no pictures: they need the Linux build of QTV (or qtv extract --format csv and a spreadsheet)"
  [ "$status" -eq 2 ] || { echo "qtv.exe $command: status $status, expected 2" >&2; exit 1; }
  [ "$errors" = "$expected" ] || { echo "qtv.exe $command: said '$errors'" >&2; exit 1; }
done
echo "plot and view: one line, status 2"
