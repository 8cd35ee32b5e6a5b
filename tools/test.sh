#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Belvane with a preset of CMakePresets.json (default: dev, in build/) and runs its tests,
# one per core: with dev every test (unit, window, system), with asan the unit and window tests under
# AddressSanitizer and UndefinedBehaviorSanitizer. More arguments go to ctest (-L unit, -R name).
#   bash tools/test.sh [dev|asan|clang|fuzz] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
shift || true
case $preset in
  clang | fuzz) bash tools/deps.sh ci ;; # clang comes with the checkers
  *) bash tools/deps.sh test ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)" "$@"
