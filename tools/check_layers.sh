#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the pure rules (belvane_logic) or the unit tests that link them alone reach a Qt GUI,
# widget or multimedia library: by what CMake links, by the symbols the library leaves undefined,
# and by the libraries the test binaries need. Usage: tools/check_layers.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
layers="$build/layers.txt"
if [ ! -f "$layers" ]; then
  echo "check_layers: $layers is missing; configure and build $build with the tests first" >&2
  exit 1
fi
failed=0
fail() {
  echo "check_layers: $*" >&2
  failed=1
}

library=$(awk '$1 == "library" { print $2 }' "$layers")
mapfile -t tests < <(awk '$1 == "test" { print $2 }' "$layers")
[ -f "$library" ] || { echo "check_layers: $library is not built" >&2; exit 1; }

# What CMake links into the library: the warning flags and Qt Core, nothing else.
for item in $(awk '$1 == "links" { $1 = ""; print }' "$layers"); do
  case "$item" in
    belvane_warnings | Qt6::Core) ;;
    *) fail "belvane_logic links $item; it may link Qt6::Core only" ;;
  esac
done

# The symbols the library needs from outside: none of them may come from a GUI library.
qtdir=$(dirname "$(ldd "${tests[0]}" | awk '$1 == "libQt6Core.so.6" { print $3 }')")
gui_symbols=$(mktemp)
needed=$(mktemp)
trap 'rm -f "$gui_symbols" "$needed"' EXIT
for lib in Gui Widgets Multimedia Svg; do
  if [ ! -f "$qtdir/libQt6$lib.so.6" ]; then
    # Qt Multimedia is optional (one benchmark's peer): what is not installed cannot be linked.
    [ "$lib" = Multimedia ] && continue
    echo "check_layers: $qtdir/libQt6$lib.so.6 not found" >&2
    exit 1
  fi
  nm -D --defined-only "$qtdir/libQt6$lib.so.6" | awk -v lib="$lib" '{ sub(/@.*/, "", $NF); print $NF, lib }'
done | sort -u -k1,1 >"$gui_symbols"
nm -u "$library" | awk '{ print $NF }' | sort -u >"$needed"
while read -r symbol lib; do
  fail "belvane_logic uses $(c++filt "$symbol") from Qt $lib"
done < <(join "$needed" "$gui_symbols")

# The unit tests of the rules: Qt Core and Qt Test only.
for test in "${tests[@]}"; do
  [ -f "$test" ] || { fail "$test is not built"; continue; }
  for lib in $(readelf -d "$test" | awk '/\(NEEDED\)/ { gsub(/[][]/, "", $5); print $5 }'); do
    case "$lib" in
      libQt6Core.so.* | libQt6Test.so.*) ;;
      libQt6* | libsndfile* | libpulse* | libX11* | libxcb* | libGL* | libEGL*)
        fail "$(basename "$test") needs $lib" ;;
    esac
  done
done

if [ "$failed" = 0 ]; then
  echo "check_layers: belvane_logic and ${#tests[@]} unit tests need no GUI library"
fi
exit "$failed"
