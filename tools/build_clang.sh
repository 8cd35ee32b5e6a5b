#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second compiler: builds everything (program, tests, benchmarks) with clang, warnings as errors,
# without Qt Multimedia, which nothing but one benchmark's peer needs: the clang preset, in
# build-clang/. Build only: the tests ran against the GCC build (ctest --preset clang runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh ci
cmake --preset clang >/dev/null
cmake --build --preset clang
