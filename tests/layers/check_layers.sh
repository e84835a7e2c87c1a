#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, from the
# bottom: text, platform interfaces, input, extraction, outputs, dialog, commands; the
# platform's implementations see only its interfaces (the console's also the Windows platform's
# text conversions, for a Windows console); the dialog's front-ends in ui/ see the
# interfaces, the dialog facility and its templates in dialog/ (never the reverse) and the form
# model in ui/ (the Windows one also the Windows platform's text conversions); view sees the
# layers below commands and the Qt front-end; the Python module, every layer to commands and the
# backends it picks, as main.cpp does: the POSIX file system and change notifier, and the waiting
# notifier where the system gives none. Only main.cpp and the backend choice beside it may include anything, and so may
# the tests beside the code.
set -euo pipefail
src=${1:-$(dirname "$0")/../../src}
cd "$src"

allowed() {  # the layers a folder may include
  case $1 in
    text) echo "text" ;;
    platform) echo "text platform" ;;
    platform/console) echo "text platform platform/windows $1" ;;
    platform/*) echo "text platform $1" ;;
    ui) echo "text platform dialog ui" ;;
    ui/terminal|ui/qt) echo "text platform dialog $1 ui" ;;
    ui/windows) echo "text platform dialog platform/windows $1 ui" ;;
    ui/*) echo "text platform dialog $1" ;;
    input) echo "text platform input" ;;
    extraction) echo "text platform input extraction" ;;
    outputs) echo "text platform input extraction outputs" ;;
    dialog) echo "text platform input extraction dialog" ;;
    commands) echo "text platform input extraction outputs dialog commands" ;;
    view) echo "text platform ui/qt input extraction outputs dialog view" ;;
    python) echo "text platform platform/posix platform/console input extraction outputs dialog commands python" ;;
    *) echo "" ;;
  esac
}

layer_of() {  # "ui/qt/qt_dialog.h" -> ui/qt; "platform/platform.h" -> platform
  local path=$1
  IFS=/ read -r -a parts <<< "$path"
  if { [ "${parts[0]}" = platform ] || [ "${parts[0]}" = ui ]; } && [ "${#parts[@]}" -ge 3 ]; then
    echo "${parts[0]}/${parts[1]}"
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
  [[ $folder == platform/* || $folder == ui/* ]] && own=$(cut -d/ -f1-2 <<< "$folder")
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
