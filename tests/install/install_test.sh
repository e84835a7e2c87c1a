#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: qtv (with the module that draws, in a build with Qt),
# the desktop entry that runs it in a terminal, and the icon the entry names.
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/qtv" ] || fail "bin/qtv not installed"
if [ -f "$build/src/libqtv_qt.so" ]; then
  # The installed qtv finds its module beside it and draws with it.
  [ -f "$prefix/bin/libqtv_qt.so" ] || fail "bin/libqtv_qt.so not installed"
  "$prefix/bin/qtv-makecase" --nodes 4 --dof 1 --duration 1 --out "$prefix/work" >/dev/null
  "$prefix/bin/qtv" plot "$prefix/work" --nodes 2 --size 200x150 -o "$prefix/work/plot.png" || fail "the installed qtv cannot plot"
  [ "$(head -c 4 "$prefix/work/plot.png" | tail -c 3)" = PNG ] || fail "the installed qtv wrote no PNG"
fi
entry="$prefix/share/applications/qtv.desktop"
[ -f "$entry" ] || fail "no desktop entry"
[ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "the entry does not start with its group"
for line in "Type=Application" "Exec=qtv" "Terminal=true" "Icon=qtv" "Name=QTV"; do
  grep -qx "$line" "$entry" || fail "the entry lacks '$line'"
done
icon="$prefix/share/icons/hicolor/scalable/apps/qtv.svg"
[ -f "$icon" ] || fail "no icon"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$icon" || fail "the icon is no SVG"
grep -q '</svg>' "$icon" || fail "the icon is cut short"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "desktop-file-validate"; fi
echo "install: all checks passed"
