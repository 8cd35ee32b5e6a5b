#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second compiler: builds everything (program, tests, benchmarks) with clang in build-clang, warnings
# as errors as in every build, and without Qt Multimedia, which nothing but one benchmark's peer
# needs. Build only: the tests ran against the GCC build. Usage: tools/build_clang.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-clang}
bash tools/deps.sh
# Debug: the quickest build; clang's warnings come from its front end, whatever the optimisation.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Multimedia=ON >/dev/null
cmake --build "$build"
