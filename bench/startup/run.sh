#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from the start of the process to its window being mapped, and resident
# memory once it has settled, for Belvane and for a minimal Qt Widgets dialog built here (the floor),
# each the median of several runs, alternating the two, under a private X server and PulseAudio.
#   bash bench/startup/run.sh [--runs N] [--belvane PATH]
# Without --belvane it builds and measures the release preset's build (build-release/src/belvane).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-release
runs=11 belvane=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift ;;
    --belvane) belvane=$(realpath "$2"); shift ;;
    *) echo "usage: $0 [--runs N] [--belvane PATH]" >&2; exit 2 ;;
    esac
    shift
done

if [ -z "$belvane" ]; then
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target belvane >/dev/null)
    belvane=$build/src/belvane
fi
# The floor is a project of its own, without presets: built Release as the release preset is.
floor_build=$build/bench-startup-floor
cmake -S "$root/bench/startup/floor" -B "$floor_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$floor_build" >/dev/null
floor=$floor_build/floor

source "$root/tests/system/lib.sh" "$belvane"
start_display
start_pulse

measure()
{
    python3 "$root/bench/startup/measure.py" "$1" || fail "no start-up measured for $1"
}

# Medians of the map_ms and rss_kib fields of measure.py's lines.
median_of()
{
    sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The spread of a field: its first and third quartiles (nearest rank), "q1-q3".
spread_of()
{
    sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | sort -n | awk '{ v[NR] = $1 } END { printf "%s-%s", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

# A first run of each fills the file cache; it is not counted.
measure "$floor" >/dev/null
measure "$belvane" >/dev/null
# Busy and idle time of all the machine's cores, to tell afterwards how quiet it was.
cpu_times()
{
    awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9, $5 + $6 }' /proc/stat
}

: >"$WORK/floor.txt"
: >"$WORK/belvane.txt"
read -r busy_before idle_before < <(cpu_times)
for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then
        measure "$floor" >>"$WORK/floor.txt"
        measure "$belvane" >>"$WORK/belvane.txt"
    else
        measure "$belvane" >>"$WORK/belvane.txt"
        measure "$floor" >>"$WORK/floor.txt"
    fi
done
read -r busy_after idle_after < <(cpu_times)
# Other programs stretch the CPU-bound part of a start-up, which is larger in Belvane than in the floor.

floor_ms=$(median_of map_ms <"$WORK/floor.txt")
belvane_ms=$(median_of map_ms <"$WORK/belvane.txt")
floor_kib=$(median_of rss_kib <"$WORK/floor.txt")
belvane_kib=$(median_of rss_kib <"$WORK/belvane.txt")
floor_spread=$(spread_of map_ms <"$WORK/floor.txt")
belvane_spread=$(spread_of map_ms <"$WORK/belvane.txt")
awk -v runs="$runs" -v fm="$floor_ms" -v bm="$belvane_ms" -v fk="$floor_kib" -v bk="$belvane_kib" \
    -v fs="$floor_spread" -v bs="$belvane_spread" -v busy=$((busy_after - busy_before)) \
    -v idle=$((idle_after - idle_before)) 'BEGIN {
    printf "start-up, median of %d runs (process start to window mapped):\n", runs
    printf "  floor %.1f ms, belvane %.1f ms, ratio %.2f (goal: at most 1.15)\n", fm, bm, bm / fm
    printf "  middle half of the runs: floor %s ms, belvane %s ms\n", fs, bs
    printf "resident memory 1.5 s after the window mapped, median:\n"
    printf "  floor %.1f MiB, belvane %.1f MiB, ratio %.2f (goal: at most 1.2)\n", fk / 1024, bk / 1024, bk / fk
    printf "all cores were %.0f%% busy during the runs, these programs included\n", 100 * busy / (busy + idle)
}'
