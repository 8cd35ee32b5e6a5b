#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ThreadSanitizer over the end nobody chose: builds Belvane with -fsanitize=thread in build-tsan,
# runs the system test whose X server goes away under an unsaved alarm (the sound server's thread
# running) a few times, and fails when a report names a frame in Belvane's own sources. Qt and the
# sound libraries are not instrumented; their own reports are listed, not counted.
# Usage: tools/tsan_display_lost.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build-tsan
cmake --preset tsan >/dev/null
# The build runs a tool of its own (the icon's pixels), instrumented too: not what is looked at here.
TSAN_OPTIONS=report_bugs=0 cmake --build --preset tsan -j4
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
for ((i = 1; i <= runs; i++)); do
    TSAN_OPTIONS="log_path=$reports/run$i halt_on_error=0 second_deadlock_stack=1" \
        bash tests/system/test_display_lost.sh "$build/src/belvane" >"$reports/test$i.log" 2>&1 ||
        { cat "$reports/test$i.log"; echo "tsan_display_lost: run $i failed" >&2; exit 1; }
done
ours=0
for report in "$reports"/run*; do
    [ -f "$report" ] || continue
    # A race is ours when the code that made one of its two accesses (the first frame outside the
    # sanitizer's own) is in the tree's src/; a race inside Qt only has our frames further down.
    python3 - "$report" "$PWD/src/" <<'PY' || ours=1
import re, sys
text, root = open(sys.argv[1]).read(), sys.argv[2]
ours = 0
others = {}
for block in text.split("==================\n"):
    if "WARNING: ThreadSanitizer" not in block:
        continue
    accesses = re.split(r"\n(?=  (?:Previous )?(?:[Aa]tomic )?(?:[Rr]ead|[Ww]rite) of size)", block)[1:]
    tops = []
    for access in accesses:
        frames = [l for l in access.splitlines() if re.match(r"\s+#\d+ ", l) and "libsanitizer" not in l and "libtsan" not in l]
        tops.append(frames[0] if frames else "")
    if any(root in top for top in tops):
        print(block)
        ours += 1
    else:
        summary = next((l for l in block.splitlines() if l.startswith("SUMMARY:")), "SUMMARY: ?")
        others[summary] = others.get(summary, 0) + 1
for summary, count in sorted(others.items()):
    print("not ours (%dx): %s" % (count, summary[len("SUMMARY: "):]), file=sys.stderr)
sys.exit(1 if ours else 0)
PY
done
if [ "$ours" != 0 ]; then
    echo "tsan_display_lost: ThreadSanitizer reports in Belvane's code (above)" >&2
    exit 1
fi
echo "tsan_display_lost: $runs runs, no report in Belvane's code"
