#!/usr/bin/env bash
# qtv.exe under Wine against the Linux build of the same sources, on one generated case in a
# folder with Romanian letters: every history file and CSV file the same bytes, info and peaks
# the same text (the Windows console ends its lines with CR LF); then a few nodes far apart in a
# larger model, and 516 new files into a folder of results alone.
# Usage: extract_matches_linux.sh QTV_EXE LINUX_BUILD_FOLDER
set -euo pipefail
exe=$1
linux=$2
# shellcheck source=wine_scratch.sh
source "$(dirname "$0")/wine_scratch.sh"
case_name="Analiză seismică"

"$linux/tools/makecase/qtv-makecase" "$scratch/case" --nodes 14 --dof 3 --duration 3 > /dev/null
mkdir "$scratch/linux" "$scratch/windows"
cp -r "$scratch/case" "$scratch/linux/$case_name"
cp -r "$scratch/case" "$scratch/windows/$case_name"
mkdir "$scratch/linux/$case_name/csv" "$scratch/windows/$case_name/csv"

choices=(--nodes all --quantities d,v,a,p --directions x,y,z --start 0.5 --every 2 --quiet)
run_both() {  # run_both OUTPUT_NAME ARGS...: the same command line on both builds
  local name=$1
  shift
  (cd "$scratch/linux" && "$linux/src/qtv" "$@" > "$scratch/$name.linux")
  (cd "$scratch/windows" && wine "$exe" "$@" | tr -d '\r' > "$scratch/$name.windows")
  cmp "$scratch/$name.linux" "$scratch/$name.windows" || {
    diff "$scratch/$name.linux" "$scratch/$name.windows" | head -20 >&2
    exit 1
  }
}
run_both extract extract "$case_name" "${choices[@]}"
run_both csv extract "$case_name" --nodes all --quantities d,v,a --directions x,y,z --quiet --format csv --out "$case_name/csv"
run_both info info "$case_name" --json
run_both peaks peaks "$case_name" --nodes all --quantities d,v,a --directions x,y,z --json

histories=$(cd "$scratch/linux/$case_name" && ls ./*.dep ./*.vit ./*.acc ./*.faz csv/*.csv | wc -l)
# 14 nodes in columns of 6: 3 restrained base nodes, 11 offered, each 3 directions of 4 files, and a CSV file.
[ "$histories" -eq $((11 * 3 * 4 + 11)) ] || { echo "expected $((11 * 3 * 4 + 11)) files, found $histories" >&2; exit 1; }
diff -r "$scratch/linux/$case_name" "$scratch/windows/$case_name"

# A few nodes far apart in a larger model, read record by record on many threads by qtv.exe and
# in spans by qtv: the same files.
"$linux/tools/makecase/qtv-makecase" "$scratch/linux/far" --nodes 1000 --dof 3 --duration 0.3 > /dev/null
cp -r "$scratch/linux/far" "$scratch/windows/far"
far=(extract far --nodes 2,3,44,500,999,1000 --quantities d,v,a --directions x,y,z --quiet)
(cd "$scratch/linux" && QTV_READING=dense "$linux/src/qtv" "${far[@]}")
(cd "$scratch/windows" && QTV_READING=sparse wine "$exe" "${far[@]}")
diff -r "$scratch/linux/far" "$scratch/windows/far"

# Some 500 files into a folder that holds only the results, as a first run writes them: no name
# is looked up for an old file there, yet every file is the same bytes and no temporary is left.
for side in linux windows; do
  mkdir "$scratch/$side/many"
  cp "$scratch/linux/far/comdin.dat" "$scratch/linux/far/u01.unf" "$scratch/linux/far/u2.unf" "$scratch/$side/many/"
done
many=(extract many --nodes 2-52 --quantities d,v,a,p --directions x,y,z --quiet)
(cd "$scratch/linux" && "$linux/src/qtv" "${many[@]}")
(cd "$scratch/windows" && wine "$exe" "${many[@]}")
written=$(find "$scratch/windows/many" -type f | wc -l)
[ "$written" -eq $((516 + 3)) ] || {
  echo "expected 516 history files beside the results, found $((written - 3))" >&2
  exit 1
}
diff -r "$scratch/linux/many" "$scratch/windows/many"
echo "$histories history and CSV files, the same bytes from qtv.exe as from qtv;" \
  "a few nodes far apart and 516 new files too"
