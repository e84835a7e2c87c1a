#!/usr/bin/env bash
# Logoff or shutdown during qtv.exe extract, under Wine on the display with_display.sh gives
# (Wine tells a session's end to top-level windows only, as Windows does to a program that
# loads user32): wineboot --end-session sends WM_QUERYENDSESSION and WM_ENDSESSION, and the run
# ends with status 130, no temporary left beside the files of an earlier run, each of them its
# old or its new content.
# Usage: session_end.sh QTV_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
linux=$2
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"

"$linux/tools/makecase/qtv-makecase" "$scratch/case" --nodes 60 --dof 3 --duration 4 > /dev/null
choices=(--nodes all --quantities d,v --directions x,y,z --quiet)
"$linux/src/qtv" extract "$scratch/case" "${choices[@]}" --every 2 > /dev/null 2>&1
mkdir "$scratch/old" "$scratch/new"
cp "$scratch"/case/*.* "$scratch/old/"
cp -r "$scratch/case/." "$scratch/new/"
"$linux/src/qtv" extract "$scratch/new" "${choices[@]}" > /dev/null 2>&1
cp -r "$scratch/old" "$scratch/run"

(cd "$scratch" && exec wine "$exe" extract run "${choices[@]}" > /dev/null 2>&1) &
run_pid=$!
for _ in $(seq 600); do
  compgen -G "$scratch/run/*.tmp" > /dev/null && break
  sleep 0.1
done
compgen -G "$scratch/run/*.tmp" > /dev/null || { echo "no temporary within 60 seconds" >&2; exit 1; }
timeout 60 wineboot --end-session
status=0
wait "$run_pid" || status=$?
left=$(cd "$scratch/run" && ls | grep -c '\.tmp$' || true)
[ "$status" -eq 130 ] && [ "$left" -eq 0 ] || { echo "status $status, $left temporaries left" >&2; exit 1; }
replaced=0
for file in $(cd "$scratch/old" && ls); do
  if cmp -s "$scratch/run/$file" "$scratch/new/$file"; then replaced=$((replaced + 1))
  elif ! cmp -s "$scratch/run/$file" "$scratch/old/$file"; then echo "$file is neither old nor new" >&2; exit 1; fi
done
echo "session end: status 130, no temporary, $replaced of $(ls "$scratch/old" | wc -l) files new, the others old"
