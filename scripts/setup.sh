#!/usr/bin/env bash
# Installs what building and testing QTV (and trying the viewer under Xvfb, and cross-building
# and testing qtv.exe under Wine) needs on Debian 12
# (only what is missing), and the packages named as arguments.
set -euo pipefail
packages=(g++ ccache cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev parallel libgl-dev libcli11-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux fonts-dejavu-core
          xvfb openbox xdotool imagemagick
          g++-mingw-w64-x86-64-posix wine wine64 fonts-wine zip
          pybind11-dev python3-numpy python3-pytest python3-pandas python3-xarray
          python3-distributed python3-matplotlib)
packages+=("$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
