#!/usr/bin/env bash
# qtv peaks and qtv plot over every node, quantity and direction, against one read of the
# results files (cat), with the peak memory of each: on W1 (200 nodes, 3 dof, 50,001 steps)
# and on 1,666 nodes of 5,001 steps. Each time is the median of three runs taken in turn. Then
# the viewer's peak memory with 3,000 lines of 12,001 steps (400 nodes), on a virtual display.
# Usage: bench/scale.sh QTV MAKECASE FOLDER
set -euo pipefail
qtv=$1 makecase=$2 folder=$3
mkdir -p "$folder"
case_of() {  # name nodes dt duration
  [ -f "$folder/$1/u2.unf" ] || "$makecase" --nodes "$2" --dof 3 --dt "$3" --duration "$4" --out "$folder/$1" > /dev/null
}
case_of w1 200 0.001 50
case_of n1666 1666 0.01 50
case_of v400 400 0.005 60

# "seconds kilobytes" of one run
measure() {
  /usr/bin/time -f "%e %M" -o "$folder/time.txt" "$@" > /dev/null 2> "$folder/errors.txt" || {
    cat "$folder/errors.txt" >&2
    exit 1
  }
  cat "$folder/time.txt"
}
median() { sort -n | sed -n 2p; }

printf '%-8s %-6s %9s %9s %8s\n' case run seconds "x cat" "peak MB"
for name in w1 n1666; do
  dir=$folder/$name
  selection=(--nodes all -q d,v,a -d x,y,z)
  declare -A seconds=() memory=()
  for round in 1 2 3; do
    for run in cat peaks plot; do
      case $run in
        cat) result=$(measure cat "$dir/u01.unf" "$dir/u2.unf") ;;
        peaks) result=$(measure "$qtv" peaks "$dir" "${selection[@]}") ;;
        plot) result=$(measure "$qtv" plot "$dir" "${selection[@]}" -o "$folder/$name.png") ;;
      esac
      seconds[$run]+="${result% *}"$'\n'
      memory[$run]=${result#* }
    done
  done
  floor=$(printf '%s' "${seconds[cat]}" | median)
  for run in cat peaks plot; do
    time=$(printf '%s' "${seconds[$run]}" | median)
    printf '%-8s %-6s %9s %9.2f %8d\n' "$name" "$run" "$time" "$(echo "$time / $floor" | bc -l)" $((memory[$run] / 1024))
  done
done

# The viewer opens on every node, reads them in the background and draws them; it is closed
# after 30 s, by when it has long shown them all.
if command -v xvfb-run > /dev/null; then
  xvfb-run -a /usr/bin/time -f "%M" -o "$folder/time.txt" timeout 30 "$qtv" view "$folder/v400" --nodes all -q d,v,a \
    -d x,y,z > /dev/null 2>&1 || true
  # time says first that timeout ended the viewer, then the figure
  printf 'viewer, 3,000 lines of 12,001 steps: peak %d MB\n' $(($(tail -n 1 "$folder/time.txt") / 1024))
fi
