#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Belvane needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 libqt6opengl6-dev libgl1-mesa-dev
  qt6-qpa-plugins libsndfile1-dev libpulse-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  xvfb xdotool x11-utils imagemagick trayer openbox pulseaudio pulseaudio-utils sox pipewire pipewire-pulse wireplumber dbus-daemon
  libxcb1-dev libxcb-xinput-dev clang libclang-rt-14-dev clang-format clang-tidy dpkg-dev file lintian appstream desktop-file-utils man-db
  weston xwayland qt6-wayland python3-dbus dbus haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
  dunst libnotify-bin acl faketime libfaketime
  tzdata python3 at-spi2-core python3-pyatspi libsm-dev libice-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
