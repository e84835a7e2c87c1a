#!/usr/bin/env bash
# Cross-builds qtv.exe for 64-bit Windows with mingw-w64, runs its tests under Wine (among them
# qtv.exe against the Linux build, file for file) and packs dist/qtv-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/ccache.sh
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# The Linux programs the comparison needs: the sample-case generator and qtv itself, from the
# build LINUX_BUILD names (scripts/test.sh passes its own), else built as scripts/try.sh does.
linux=${LINUX_BUILD:-build/try}
if [ -z "${LINUX_BUILD:-}" ]; then
  cmake --preset try "${cache_launcher[@]}"
  cmake --build --preset try -j "$jobs"
fi

cmake --preset windows -DQTV_WERROR=$werror -DQTV_LINUX_BUILD="$PWD/$linux" "${cache_launcher[@]}"
cmake --build --preset windows -j "$jobs"

# Wine's prefix lives in the build folder; its first start sets it up (tens of seconds), and a
# running wineserver makes every later start quick.
export WINEPREFIX=$PWD/build/windows/wineprefix WINEDEBUG=-all
wineboot -i > /dev/null 2>&1
wineserver -p 60 2> /dev/null || true  # fails only when a server for the prefix already runs
ctest --preset windows -j "$jobs"

mkdir -p dist
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
cp build/windows/src/qtv.exe "$package/"
cat > "$package/README.txt" <<'TEXT'
QTV for 64-bit Windows
======================

qtv.exe writes the motion history of chosen nodes from the results of a dynamic analysis
(comdin.dat, u01.unf, u2.unf) in a work directory. It needs no installation: it is one file.
It runs on 64-bit Windows 7 or later (Windows 10 and 11 included). It is built and tested
under Wine on Linux.

Starting it
-----------
Double-click qtv.exe in the Explorer (or run it without arguments): a console opens, then a
file-open box. Pick any file in the work directory. Choose the nodes, the time window, the
quantities and the directions in the dialog, then click OK. The console lists the files as
they are written and waits for a key at the end. An error that ends the run is shown in a
message box as well, so it can be read before the console closes.

From a Command Prompt or PowerShell, the commands run without any window:

  qtv extract WORKDIR --nodes 2-6 --quantities d,v,a,p --directions x,y
  qtv extract WORKDIR --nodes all --format csv
  qtv info WORKDIR
  qtv peaks WORKDIR --nodes 12 --quantities a

Run "qtv --help" and "qtv extract --help" for every option. WORKDIR may be written in any
form Windows takes: C:\runs\case1, C:/runs/case1, C:case1 (in the drive's current folder),
\\server\share\case1 or \\?\C:\runs\case1. Folder names may hold any letters ("Analiză
seismică"), and paths may be longer than 260 characters.

What it writes and where
------------------------
The history files go into the work directory (or the folder given with --out): for each
node, direction and quantity, <node><direction>.dep (displacement), .vit (velocity), .acc
(acceleration) and .faz (displacement against velocity), for example 12x.dep. Each line holds
time and value, two numbers of 15 characters, and ends with CR LF. With --format csv there is
one <node>.csv per node instead. A file of the same name is replaced. The new files are
written first into folders of the run's own beside them
(temporaries.qtv-<computer>-<process>-<n>.tmp), and each replaces the old file only when
complete, so a failed run never leaves a half-written file; the folders go with the run.

Ctrl-C (or Ctrl-Break) stops a run: the nodes already done have their new files, the others
keep their old ones, no temporary file is left, and the exit status is 130 (the same for
"qtv peaks --follow"). Closing the console window, logging off or shutting down stops a run
too and removes its temporary files; a folder of them left behind all the same (a run ended
from the Task Manager) is removed by the next run that writes there.

"qtv peaks --follow" watches a run while the solver writes it, redrawing its table in place on
Windows 10 and later (on older consoles it writes the table once the run is complete).

Pictures ("plot" and "view") are not in this build. They need the Linux build of QTV, or use
"qtv extract --format csv" and a spreadsheet.
TEXT
sed -i 's/$/\r/' "$package/README.txt"
rm -f dist/qtv-windows-x64.zip
(cd "$package" && zip -q -X "$OLDPWD/dist/qtv-windows-x64.zip" qtv.exe README.txt)
echo "dist/qtv-windows-x64.zip: qtv.exe $(stat -c %s build/windows/src/qtv.exe) bytes"
