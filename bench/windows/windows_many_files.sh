#!/usr/bin/env bash
# Many new history files under Wine: `qtv.exe extract` of 5,004 files (nodes 2-501 of a
# 1,200-node, 3-dof case, every quantity and direction) into a folder that holds only the
# results, against the least a Windows program does to write the same names and sizes
# (windows_many_files_bench, the faster of one file at a time and all open at once), and the
# Linux build's time for the same files. Each time is the median of ROUNDS runs (3) taken in
# turn, each into a fresh folder; the ratios are to the least program's.
# Usage: bench/windows/windows_many_files.sh QTV_EXE LEAST_EXE LINUX_QTV MAKECASE FOLDER [BASELINE_QTV_EXE]
# WINEPREFIX must name a prefix (scripts/bench.sh passes the Windows build's).
set -euo pipefail
qtv_exe=$1 least=$2 linux=$3 makecase=$4 folder=$5 baseline=${6:-}
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix}"
export WINEDEBUG=-all
rounds=${ROUNDS:-3}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
case=$folder/case
[ -f "$case/u2.unf" ] || "$makecase" "$case" --nodes 1200 --dof 3 --duration 10 > /dev/null
selection=(--nodes 2-501 -q d,v,a,p -d x,y,z --quiet)
windows_folder() { printf 'Z:%s' "${1//\//\\}"; }

# A fresh work directory: the results linked in, no history file.
fresh() {
  rm -rf "$folder/run"
  mkdir "$folder/run"
  ln "$case"/comdin.dat "$case"/u01.unf "$case"/u2.unf "$folder/run/"
}
# The seconds one command takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2> "$folder/errors.txt" || {
    cat "$folder/errors.txt" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# The names and sizes the least program writes: those of the Linux build's files.
fresh
"$linux" extract "$folder/run" "${selection[@]}" > /dev/null 2>&1
(cd "$folder/run" && find . -maxdepth 1 -type f ! -name comdin.dat ! -name '*.unf' -printf '%f %s\n') \
  > "$folder/files.txt"
count=$(wc -l < "$folder/files.txt")
list=$(windows_folder "$folder/files.txt")
wineserver -p 60 2> /dev/null || true  # one server for every run, started before the first

declare -A times=()
contenders=(linux least-one least-all qtv.exe)
[ -n "$baseline" ] && contenders+=(baseline)
for round in $(seq "$rounds"); do
  for contender in "${contenders[@]}"; do
    fresh
    case $contender in
      linux) time=$(seconds "$linux" extract "$folder/run" "${selection[@]}") ;;
      least-one) time=$(seconds wine "$least" "$(windows_folder "$folder/run")" "$list" one) ;;
      least-all) time=$(seconds wine "$least" "$(windows_folder "$folder/run")" "$list" all) ;;
      qtv.exe) time=$(seconds wine "$qtv_exe" extract "$(windows_folder "$folder/run")" "${selection[@]}") ;;
      baseline) time=$(seconds wine "$baseline" extract "$(windows_folder "$folder/run")" "${selection[@]}") ;;
    esac
    if [ "$contender" = qtv.exe ] || [ "$contender" = baseline ]; then
      written=$(find "$folder/run" -maxdepth 1 -type f | wc -l)
      [ "$written" -eq $((count + 3)) ] || { echo "$contender left $written files, not $((count + 3))" >&2; exit 1; }
    fi
    times[$contender]+="$time"$'\n'
  done
done
rm -rf "$folder/run"

median() {
  printf '%s' "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
least_one=$(median "${times[least-one]}")
least_all=$(median "${times[least-all]}")
least=$(echo "if ($least_one < $least_all) $least_one else $least_all" | bc)
echo "$count new files under Wine, median of $rounds runs; ratios to the least program's time"
printf '%-28s %9s %8s\n' program seconds ratio
for contender in "${contenders[@]}"; do
  s=$(median "${times[$contender]}")
  awk -v c="$contender" -v s="$s" -v l="$least" 'BEGIN { printf "%-28s %9.2f %8.2f\n", c, s, s / l }'
done
