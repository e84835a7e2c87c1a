#!/usr/bin/env bash
# qtv.exe under Wine given its work directory as Windows users write it: with the \\?\ prefix,
# with forward slashes, relative to a drive's current folder. Each run writes the Linux build's
# files, and every path it prints is written with backslashes alone.
# Usage: work_directory_paths.sh QTV_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
linux=$2
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"

"$linux/tools/makecase/qtv-makecase" "$scratch/linux" --nodes 8 --dof 2 --duration 1 > /dev/null
cp -r "$scratch/linux" "$scratch/case"
choices=(--nodes all --quantities d,v --directions x,y)
"$linux/src/qtv" extract "$scratch/linux" "${choices[@]}" --quiet 2> /dev/null
drive=$(winepath -w "$scratch/case")  # Z:\tmp\...\case
forms=("\\\\?\\$drive" "$(echo "$drive" | tr '\\' /)" "${drive:0:2}case")
for form in "${forms[@]}"; do
  printed=$( (cd "$scratch" && wine "$exe" extract "$form" "${choices[@]}" 2>&1 && wine "$exe" info "$form") | tr -d '\r')
  if grep -q / <<< "$printed"; then
    echo "$form: a path printed with a slash:" >&2
    grep / <<< "$printed" >&2
    exit 1
  fi
  # Each file under the work directory as given, joined with one backslash.
  expected="$(echo "$form" | tr / '\\')\\2x.dep"
  grep -qxF " x: $expected" <<< "$printed" || { echo "$form: no line for $expected in:" >&2; echo "$printed" >&2; exit 1; }
  diff -r "$scratch/linux" "$scratch/case"
  rm "$scratch"/case/*.dep "$scratch"/case/*.vit
  echo "$form: the Linux build's files; printed: $expected"
done
