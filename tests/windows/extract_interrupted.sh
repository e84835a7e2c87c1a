#!/usr/bin/env bash
# Ctrl-C and Ctrl-Break during qtv.exe extract, under Wine, on a run of 2,400 files over the
# files of an earlier run: status 130, the interrupted line and nothing else on standard error,
# no temporary left, and each node's files all new (as many nodes as the line says) or all old.
# Wine refuses to send Ctrl-Break (its console server knows Ctrl-C only), which is said and passed.
# Usage: extract_interrupted.sh QTV_EXE CONSOLE_INTERRUPT_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
driver=$2
linux=$3
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"

"$linux/tools/makecase/qtv-makecase" "$scratch/case" --nodes 240 --dof 3 --duration 2 > /dev/null
choices=(--nodes all --quantities d,v,a,p --directions x,y,z --quiet)
"$linux/src/qtv" extract "$scratch/case" "${choices[@]}" --every 2 > /dev/null 2>&1
mkdir "$scratch/old" "$scratch/new"
cp "$scratch"/case/*.* "$scratch/old/"
cp -r "$scratch/case/." "$scratch/new/"
"$linux/src/qtv" extract "$scratch/new" "${choices[@]}" > /dev/null 2>&1
nodes=$(cd "$scratch/old" && ls ./*x.dep | sed 's/[^0-9]//g' | sort -n)
total=$(echo "$nodes" | wc -l)
# The tenth node's temporaries gone: some nodes are in place, most are not.
watched=$(echo "$nodes" | sed -n 10p)x.dep

for event in c break; do
  rm -rf "$scratch/run"
  cp -r "$scratch/old" "$scratch/run"
  sent=0
  status=$(cd "$scratch" && wine "$driver" "$event" "run\\$watched.qtv-*" errors.txt "$(winepath -w "$exe")" extract run \
           "${choices[@]}" | tr -d '\r') || sent=$?
  if [ "$sent" -eq 77 ] && [ "$event" = break ]; then
    # Wine's console server implements Ctrl-C only; the handler treats both alike.
    echo "Ctrl-break: not sent, the system refuses the event"
    continue
  fi
  [ "$sent" -eq 0 ] || exit 1
  [ "$status" = 130 ] || { echo "Ctrl-$event: status $status, expected 130" >&2; exit 1; }
  line=$(tr -d '\r' < "$scratch/errors.txt")
  pattern="^qtv: interrupted: ([0-9]+) of $total nodes written; their files are in place, the others untouched$"
  [[ "$line" =~ $pattern ]] || { echo "Ctrl-$event: standard error was: $line" >&2; exit 1; }
  written=${BASH_REMATCH[1]}
  left=$(cd "$scratch/run" && ls | grep -c '\.tmp$' || true)
  [ "$left" -eq 0 ] || { echo "Ctrl-$event: $left temporaries left" >&2; exit 1; }
  new=0
  for node in $nodes; do
    files=$(cd "$scratch/old" && ls "$node"[xyz].*)
    state=
    for file in $files; do
      if cmp -s "$scratch/run/$file" "$scratch/new/$file"; then this=new
      elif cmp -s "$scratch/run/$file" "$scratch/old/$file"; then this=old
      else echo "Ctrl-$event: $file is neither the old nor the new file" >&2; exit 1; fi
      [ -z "$state" ] || [ "$state" = "$this" ] || { echo "Ctrl-$event: node $node is half replaced" >&2; exit 1; }
      state=$this
    done
    [ "$state" = new ] && new=$((new + 1))
  done
  [ "$new" -eq "$written" ] || { echo "Ctrl-$event: $new nodes replaced, the line says $written" >&2; exit 1; }
  [ "$written" -ge 1 ] && [ "$written" -lt "$total" ] || { echo "Ctrl-$event: $written of $total nodes" >&2; exit 1; }
  echo "Ctrl-$event: status 130, $written of $total nodes in place, the others old, no temporary"
done
