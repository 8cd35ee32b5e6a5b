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
build=${BELVANE_RELEASE_BUILD:-build-release}

bash tools/deps.sh >&2
# /usr, because the program looks for its own alarm tone under the prefix it was built for; and not
# in this source tree, whose path the packaged binary must not carry.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBELVANE_TESTS=OFF -DBELVANE_BENCH=OFF -DBELVANE_SANITIZE=OFF -DBELVANE_DEV_RESOURCES=OFF >/dev/null
cmake --build "$build" --target belvane belvane_icons belvane_docs >&2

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
