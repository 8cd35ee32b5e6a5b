#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages for one purpose, when any is missing:
#   bash tools/deps.sh [run]    build and run Belvane: the compiler, CMake, Ninja and the libraries
#   bash tools/deps.sh test     the tests too: the servers the system tests start (X, window manager,
#                               tray, sound, buses, notifications, accessibility, Wayland)
#   bash tools/deps.sh package  the Debian package too (tools/package.sh)
#   bash tools/deps.sh ci       everything CI runs: the above, the checkers (clang, clang-tidy,
#                               clang-format, lintian, AppStream, desktop-file-utils) and the
#                               benchmarks' Qt Multimedia peer
set -euo pipefail

purpose=${1:-run}

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6opengl6-dev libgl1-mesa-dev qt6-qpa-plugins
  libsndfile1-dev libpulse-dev libxcb1-dev libxcb-xinput-dev
)
test=(
  xvfb xdotool x11-utils imagemagick trayer openbox
  pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber
  dbus dbus-daemon python3 python3-dbus dunst libnotify-bin at-spi2-core python3-pyatspi
  haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils weston xwayland qt6-wayland
  tzdata libsm-dev libice-dev acl faketime libfaketime
)
package=(dpkg-dev file)
ci=(
  git clang libclang-rt-14-dev clang-format clang-tidy lintian appstream desktop-file-utils man-db
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
)

case $purpose in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  ci) packages=("${run[@]}" "${test[@]}" "${package[@]}" "${ci[@]}") ;;
  *)
    echo "usage: $0 [run|test|package|ci]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing for $purpose: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
