#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package belvane_<version>-<revision>_amd64.deb with CPack and prints its path (the only
# output on stdout; the build's goes to stderr).
#   bash tools/package.sh [OUTPUT_FOLDER]     (default: out/)
# Install it with: sudo apt-get install ./out/belvane_<version>-<revision>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-out}")
build=build-package

bash tools/deps.sh package >&2
# The package preset: the release build for /usr, because the program looks for its own alarm tone
# under the prefix it was built for, and without this source tree, whose path the packaged binary
# must not carry.
cmake --preset package >/dev/null
cmake --build --preset package >&2

staging=$root/$build/cpack
rm -rf "$staging"
(cd "$build" && cpack -G DEB -B "$staging" >"$staging.log" 2>&1) || {
    cat "$staging.log" >&2
    echo "package.sh: cpack failed" >&2
    exit 1
}
shopt -s nullglob
debs=("$staging"/belvane_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package.sh: expected one package in $staging, found ${#debs[@]}" >&2; exit 1; }
mkdir -p "$out"
cp "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
