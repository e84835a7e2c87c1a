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

  qtv extract WORKDIR --nodes 2-6 --quantities d,v,a,p --directions x,y
  qtv extract WORKDIR --nodes all --format csv
  qtv info WORKDIR
  qtv peaks WORKDIR --nodes 12 --quantities a

Run "qtv --help" and "qtv extract --help" for every option. Folder names may hold any letters
("Analiză seismică"), and paths may be longer than 260 characters.

Started without arguments (or from the Explorer) it runs interactively: pick any file in the
work directory in the file-open box, then the nodes, the time window, the quantities and the
directions in the dialog. "plot" and "view" are not in this build.
TEXT
sed -i 's/$/\r/' "$package/README.txt"
rm -f dist/qtv-windows-x64.zip
(cd "$package" && zip -q -X "$OLDPWD/dist/qtv-windows-x64.zip" qtv.exe README.txt)
echo "dist/qtv-windows-x64.zip: qtv.exe $(stat -c %s build/windows/src/qtv.exe) bytes"
