#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (.clang-tidy) and fails on any finding. By default on the C++ sources that changed
# since a commit (default: the one before HEAD; a changed header is checked through the source file
# of the same name); with --all on every source of the tree that the build compiles, the headers
# through the sources that include them. Runs one clang-tidy per core.
# Usage: tools/check_tidy.sh [build dir] [base commit | --all]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
base=${2:-HEAD~1}
[ -f "$build/compile_commands.json" ] || { echo "check_tidy: configure $build first" >&2; exit 1; }
compiled=$(mktemp)
trap 'rm -f "$compiled"' EXIT
python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
  "$build/compile_commands.json" | sort -u >"$compiled"
if [ "$base" = --all ]; then
  # The tree's own sources: what git tracks, not what the build generates (moc, resources).
  mapfile -t files < <(git ls-files '*.cpp' | sed "s|^|$PWD/|" | grep -xFf "$compiled" | sort -u)
  what="sources of the tree"
else
  if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "check_tidy: no commit $base to compare with; nothing checked"
    exit 0
  fi
  mapfile -t files < <(
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | while read -r file; do
      case "$file" in *.h) file="${file%.h}.cpp" ;; esac
      path="$PWD/$file"
      grep -qxF "$path" "$compiled" && echo "$path"
    done | sort -u
  )
  what="changed sources since $base"
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check_tidy: no $what"
  exit 0
fi
echo "check_tidy: ${#files[@]} $what"
# clang-tidy counts the warnings it suppressed in headers outside the tree on stderr; only findings matter.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 2 bash -c \
  'clang-tidy -p "$0" --quiet "$@" 2>&1 | grep -v "warnings generated\.$"; exit "${PIPESTATUS[0]}"' "$build"
