#!/usr/bin/env bash
# Pictures of many lines as a person gets and opens them: `qtv plot` of every node, quantity
# and direction of a 200-node, 3-dof case of 6,001 steps (about 1,800 lines) into PNG, SVG and
# PDF, each with its time, peak memory and size, the times as ratios to the PNG's; then the time
# headless Chromium takes to show the SVG against the PNG, and the time pdftoppm takes to
# render the PDF against a one-line PDF. Each time is the median of three runs taken in turn.
# Usage: bench/picture_files.sh QTV MAKECASE FOLDER
# Needs chromium and pdftoppm (Debian's chromium and poppler-utils) for the second part.
set -euo pipefail
qtv=$1 makecase=$2 folder=$3
mkdir -p "$folder"
case=$folder/w200
[ -f "$case/u2.unf" ] || "$makecase" --nodes 200 --dof 3 --dt 0.005 --duration 30 --out "$case" > /dev/null
selection=(--nodes all -q d,v,a -d x,y,z)

# "seconds kilobytes" of one run
measure() {
  /usr/bin/time -f "%e %M" -o "$folder/time.txt" "$@" > /dev/null 2> "$folder/errors.txt" || {
    cat "$folder/errors.txt" >&2
    exit 1
  }
  tail -n 1 "$folder/time.txt"
}
median() { sort -n | sed -n 2p; }

declare -A seconds=() memory=()
for round in 1 2 3; do
  for format in png svg pdf; do
    result=$(measure "$qtv" plot "$case" "${selection[@]}" -o "$folder/many.$format")
    seconds[$format]+="${result% *}"$'\n'
    memory[$format]=${result#* }
  done
done
png=$(printf '%s' "${seconds[png]}" | median)
printf '%-6s %9s %8s %8s %9s\n' format seconds "x png" "peak MB" "file MB"
for format in png svg pdf; do
  s=$(printf '%s' "${seconds[$format]}" | median)
  bytes=$(stat -c %s "$folder/many.$format")
  awk -v f="$format" -v s="$s" -v p="$png" -v m="${memory[$format]}" -v b="$bytes" \
    'BEGIN { printf "%-6s %9.2f %8.2f %8.0f %9.2f\n", f, s, s / p, m / 1024, b / 1048576 }'
done

command -v chromium > /dev/null && command -v pdftoppm > /dev/null || {
  echo "chromium or pdftoppm missing: opening the pictures is not measured"
  exit 0
}
# The time Chromium takes from its start to the screenshot of the picture, a fresh profile each.
show() {
  rm -rf "$folder/profile"
  measure chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$folder/profile" --window-size=1600,900 --screenshot="$folder/shown.png" "file://$1"
}
"$qtv" plot "$case" --nodes 2 -q d -d x -o "$folder/one.pdf" > /dev/null
declare -A opened=()
for round in 1 2 3; do
  for picture in many.png many.svg; do
    result=$(show "$(realpath "$folder/$picture")")
    opened[$picture]+="${result% *}"$'\n'
  done
  for picture in one.pdf many.pdf; do
    result=$(measure pdftoppm -png -r 72 "$folder/$picture" "$folder/rendered")
    opened[$picture]+="${result% *}"$'\n'
  done
done
for pair in "many.svg many.png Chromium" "many.pdf one.pdf pdftoppm"; do
  read -r picture base tool <<< "$pair"
  s=$(printf '%s' "${opened[$picture]}" | median)
  b=$(printf '%s' "${opened[$base]}" | median)
  awk -v t="$tool" -v p="$picture" -v q="$base" -v s="$s" -v b="$b" \
    'BEGIN { printf "%-9s %-9s %6.2f s   %-8s %6.2f s   difference %5.2f s   ratio %5.2f\n", t, p, s, q, b, s - b, s / b }'
done
