#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Belvane as a user's build (the release preset, in build-release/), installing what building
# and running need when it is missing, and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target belvane
exec ./build-release/src/belvane "$@"
