#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The memory of a large alarm list in the real program: Belvane on a private X server with a window
# manager opens a file of 100,000 alarms with times and messages of their own (bench_memory
# --distinct writes it) through File > Open and its dialog, then runs File > New; VmRSS (and its
# anonymous part) before the Open, loaded and after New, each read once the clock has ticked a few
# times. The file dialog's first use keeps some 5 MiB for the rest of the run (Qt's icon, MIME and
# font caches, code paged in), whatever the file: the script opens a one-alarm file first and
# prints that cost on its own line, so that it is not charged to the list. Exits 1 when a goal is missed.
#   bash bench/memory_real.sh [--alarms N] [--belvane PATH] [--bench PATH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=100000 belvane=$root/build/src/belvane bench=$root/build/bench/bench_memory
while [ $# -gt 0 ]; do
    case $1 in
    --alarms) count=$2; shift ;;
    --belvane) belvane=$(realpath "$2"); shift ;;
    --bench) bench=$(realpath "$2"); shift ;;
    *) echo "usage: $0 [--alarms N] [--belvane PATH] [--bench PATH]" >&2; exit 2 ;;
    esac
    shift
done
[ -x "$belvane" ] && [ -x "$bench" ] || { echo "not built: $belvane or $bench (cmake --build --preset dev)" >&2; exit 1; }

source "$root/tests/system/lib.sh" "$belvane"
"$bench" --write "$WORK/alarms.txt" --distinct "$count"
"$bench" --write "$WORK/one.txt" --distinct 1
start_display
start_window_manager
start_belvane
main=$(wait_for_window Belvane 15)

# VmRSS and RssAnon in KiB.
resident_kib()
{
    awk '$1 == "VmRSS:" { total = $2 } $1 == "RssAnon:" { anon = $2 } END { print total, anon }' \
        "/proc/$BELVANE_PID/status"
}
open_file()
{
    send_keys "$main" ctrl+o
    answer_file_dialog Open "$1"
    settle
}
# A few ticks: the due index is built on the first one after the list changed.
settle()
{
    sleep 3
}

settle
read -r start _ < <(resident_kib)
open_file "$WORK/one.txt"
send_keys "$main" ctrl+n
settle
read -r before before_anon < <(resident_kib)
open_file "$WORK/alarms.txt"
read -r loaded loaded_anon < <(resident_kib)
send_keys "$main" ctrl+n
settle
read -r after _ < <(resident_kib)
is_running "$BELVANE_PID" || fail "Belvane ended during the measurement"

awk -v n="$count" -v s="$start" -v b="$before" -v l="$loaded" -v a="$after" -v ba="$before_anon" \
    -v la="$loaded_anon" 'BEGIN {
    printf "the file dialog'"'"'s first use (a one-alarm file opened, then New): %.1f MiB kept\n", (b - s) / 1024
    printf "%d alarms; resident before the Open %.1f MiB, loaded %.1f MiB, after New %.1f MiB\n", n, b / 1024, l / 1024, a / 1024
    printf "resident memory per loaded alarm      %7.2f bytes (anonymous %.2f; goal at most 250)\n", (l - b) * 1024 / n, (la - ba) * 1024 / n
    printf "resident after New / before the Open  %7.2f x     (goal at most 1.10)\n", a / b
    exit !((l - b) * 1024 / n <= 250 && a / b <= 1.10)
}'
