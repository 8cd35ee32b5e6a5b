#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of Belvane under a private X server with a window manager, as a user sees it:
#   bash tools/screenshot.sh [FOLDER]      # writes FOLDER/belvane.png and FOLDER/about.png (default: .)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-.}")
mkdir -p "$out"
bash "$root/tools/deps.sh" test
(cd "$root" && cmake --preset dev >/dev/null && cmake --build --preset dev --target belvane >/dev/null)

source "$root/tests/system/lib.sh" "$root/build/src/belvane"
start_display
start_window_manager
start_belvane
window=$(wait_for_window Belvane 10)
# Let the first frames reach the screen: the window was only just mapped.
sleep 1
import -window "$window" -frame "$out/belvane.png"
send_keys "$window" ctrl+F1
about=$(wait_for_window "About Belvane" 10)
sleep 0.5
import -window "$about" -frame "$out/about.png"
echo "screenshots: $out/belvane.png $out/about.png"
