#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked source, build file or script lacks the SPDX licence line in its first lines.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while read -r file; do
  case "$file" in
    *.cpp | *.h | *.c | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) ;;
    *) head -c 2 "$file" | grep -q '^#!' || continue ;;
  esac
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "check_spdx: $file has no SPDX line" >&2
    missing=1
  fi
done < <(git ls-files)
[ "$missing" = 0 ] && echo "check_spdx: every source and script carries its SPDX line"
exit "$missing"
