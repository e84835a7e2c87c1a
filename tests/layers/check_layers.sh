#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, from the
# bottom: text, platform interfaces, input, history, dialog, driver; the platform backends see
# only the interfaces (and the in-memory form model in scripted/); view sees the layers below
# driver. Only main.cpp and the backend choice beside it may include anything, and so may the
# tests beside the code.
set -euo pipefail
src=${1:-$(dirname "$0")/../../src}
cd "$src"

allowed() {  # the layers a folder may include
  case $1 in
    text) echo "text" ;;
    platform) echo "text platform" ;;
    platform/terminal|platform/qt) echo "text platform $1 platform/scripted" ;;
    platform/*) echo "text platform $1" ;;
    input) echo "text platform input" ;;
    history) echo "text platform input history" ;;
    dialog) echo "text platform input history dialog" ;;
    driver) echo "text platform input history dialog driver" ;;
    view) echo "text platform platform/qt input history dialog view" ;;
    *) echo "" ;;
  esac
}

layer_of() {  # "platform/qt/qt_dialog.h" -> platform/qt; "platform/platform.h" -> platform
  local path=$1
  IFS=/ read -r -a parts <<< "$path"
  if [ "${parts[0]}" = platform ] && [ "${#parts[@]}" -ge 3 ]; then
    echo "platform/${parts[1]}"
  else
    echo "${parts[0]}"
  fi
}

status=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  folder=${folder#./}
  [ "$folder" = . ] && continue  # main and the backend choice pick from every layer
  own=${folder%%/*}
  [[ $folder == platform/* ]] && own=$(cut -d/ -f1-2 <<< "$folder")
  permitted=" $(allowed "$own") "
  [[ $file == *_test.cpp || $file == *_fixture.h ]] && continue
  while IFS= read -r included; do
    layer=$(layer_of "$included")
    [[ $permitted == *" $layer "* ]] && continue
    echo "$file includes $included: $own may not depend on $layer" >&2
    status=1
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp')
[ $status = 0 ] && echo "every include points down"
exit $status
