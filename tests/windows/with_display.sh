#!/usr/bin/env bash
# Runs a command under Wine's windows on a virtual display of its own (Xvfb), with the window
# manager openbox when the first argument is --window-manager. The Wine prefix (WINEPREFIX) is
# the display's alone: its server and desktop end with the command, before the display does.
# Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
# Usage: with_display.sh [--window-manager] COMMAND ARGS...
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to a prefix inside the build folder}"
export WINEDEBUG=${WINEDEBUG:--all}
manager=false
if [ "${1:-}" = --window-manager ]; then
  manager=true
  shift
fi
for program in Xvfb xdotool $($manager && echo openbox); do
  command -v "$program" > /dev/null || { echo "SKIP: $program is not installed (scripts/setup.sh installs it)"; exit 77; }
done

# The first display number from 91 on that nobody holds.
xvfb_pid=
for number in $(seq 91 140); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.1
  done
  if [ -e "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb_pid" 2> /dev/null; then
    export DISPLAY=":$number"
    break
  fi
  xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "no free display for Xvfb among :91 to :140" >&2; exit 1; }
manager_pid=
finish() {
  # Wine's desktop and server of this prefix end once the command's processes have; a program
  # the command left hanging in the prefix is ended with them.
  timeout 30 wineserver -w 2> /dev/null || wineserver -k 2> /dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2> /dev/null
  kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null || true
}
trap finish EXIT
if $manager; then
  openbox > /dev/null 2>&1 &
  manager_pid=$!
fi
# A new prefix is set up before the command runs, so its windows come at their usual pace.
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i > /dev/null 2>&1
# The dialog's font, MS Sans Serif, as Wine's own fonts have it (Debian's fonts-wine): this Wine
# looks for it in the prefix only, and without it a wider font cuts the dialog's labels.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if compgen -G "/usr/share/wine/fonts/sserife*.fon" > /dev/null && [ ! -e "$fonts/sserife.fon" ]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/sserife*.fon "$fonts/"
fi
status=0
"$@" || status=$?
exit "$status"
