#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One build entry: fails when two configure presets of CMakePresets.json share a build folder, or a
# script configures a build of Belvane by hand (cmake -S/-B) instead of through a preset. The start-up
# benchmark's floor, a project of its own, is the one exception.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
python3 - <<'PY' || failed=1
import json, sys
presets = {p["name"]: p for p in json.load(open("CMakePresets.json"))["configurePresets"]}
def field(preset, key):
    if key in preset:
        return preset[key]
    parents = preset.get("inherits", [])
    for parent in [parents] if isinstance(parents, str) else parents:
        value = field(presets[parent], key)
        if value is not None:
            return value
    return None
folders = {}
for name, preset in presets.items():
    if preset.get("hidden"):
        continue
    folder = field(preset, "binaryDir")
    if folder is None:
        sys.exit(f"check_presets: the preset {name} names no build folder")
    if folder in folders:
        sys.exit(f"check_presets: the presets {folders[folder]} and {name} share {folder}")
    folders[folder] = name
PY
while IFS= read -r hit; do
  echo "check_presets: configured by hand, not through a preset: $hit" >&2
  failed=1
done < <(git ls-files -z '*.sh' '.ci/*' | xargs -0 -r grep -nE 'cmake[[:space:]]+(.*[[:space:]])?-[SB]([[:space:]]|$)' | grep -v 'bench/startup/floor' || true)
[ "$failed" = 0 ] && echo "check_presets: every preset builds in a folder of its own; every script builds through a preset"
exit "$failed"
