#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy) on the C++ sources that changed since a commit (default: the one
# before HEAD); a changed header is checked through the source file of the same name. Fails on any
# finding. Usage: tools/check_tidy.sh [build dir] [base commit]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
base=${2:-HEAD~1}
[ -f "$build/compile_commands.json" ] || { echo "check_tidy: configure $build first" >&2; exit 1; }
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check_tidy: no commit $base to compare with; nothing checked"
  exit 0
fi
compiled=$(mktemp)
trap 'rm -f "$compiled"' EXIT
python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
  "$build/compile_commands.json" | sort -u >"$compiled"
mapfile -t files < <(
  git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | while read -r file; do
    case "$file" in *.h) file="${file%.h}.cpp" ;; esac
    path="$PWD/$file"
    grep -qxF "$path" "$compiled" && echo "$path"
  done | sort -u
)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_tidy: no changed C++ source since $base"
  exit 0
fi
echo "check_tidy: ${#files[@]} changed sources since $base"
# clang-tidy counts the warnings it suppressed in headers outside the tree on stderr; only findings matter.
printf '%s\n' "${files[@]}" | xargs -P 8 -n 4 bash -c \
  'clang-tidy -p "$0" --quiet "$@" 2>&1 | grep -v "warnings generated\.$"; exit "${PIPESTATUS[0]}"' "$build"
