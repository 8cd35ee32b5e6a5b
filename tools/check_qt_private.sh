#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked source includes a private Qt header (qpa/, private/, *_p.h) or a CMake file
# links one of Qt's private targets (Qt6::GuiPrivate and the like): Qt keeps no promise about them
# from one release to the next, so an update could break the installed program behind apt's back.
set -euo pipefail
cd "$(dirname "$0")/.."
found=0
while IFS= read -r hit; do
  echo "check_qt_private: $hit" >&2
  found=1
done < <(
  git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(qpa|private)/|^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*_p\.h[>"]' || true
  git ls-files -z 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' | xargs -0 -r grep -nE 'Qt[0-9]*::[A-Za-z]+Private\b' || true
)
[ "$found" = 0 ] && echo "check_qt_private: no source includes a private Qt header, no target links a private Qt module"
exit "$found"
