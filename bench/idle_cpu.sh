#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Idle cost: CPU time and wake-ups of an idle Belvane, first with its window open, then hidden in the
# tray, on a private desktop (Xvfb, openbox, trayer, a PulseAudio null sink), beside the bare Qt dialog
# of the start-up benchmark (bench/startup/floor) with a clock label refreshed once a second, the least
# a program showing a clock does, which idles on the same desktop at the same time.
#   bash bench/idle_cpu.sh [--minutes N | --quick] [--belvane PATH]
# --minutes: length of each of the two phases (default 10); --quick: 30 seconds each.
# Without --belvane it builds and measures the release preset's build (build-release/src/belvane).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
minutes=10 belvane=
while [ $# -gt 0 ]; do
    case $1 in
    --minutes) minutes=$2; shift ;;
    --quick) minutes=0.5 ;;
    --belvane) belvane=$(realpath "$2"); shift ;;
    *) echo "usage: $0 [--minutes N | --quick] [--belvane PATH]" >&2; exit 2 ;;
    esac
    shift
done
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60 + 0.5); print (s > 0) ? s : 1 }')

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
for tool in openbox trayer xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
start_display
xvfb_pid=$SPAWNED_PID
start_pulse
pulse_pid=$SPAWNED_PID
start_window_manager
start_tray
start_belvane
main=$(wait_for_window Belvane 15)
spawn "$WORK/floor.log" "$floor" --clock
floor_pid=$SPAWNED_PID
wait_for_window Floor 15 >/dev/null

# CPU time of each live thread of a process in milliseconds, "tid ms" per line, from the scheduler's
# nanosecond count (/proc/PID/stat counts in steps of 10 ms, too coarse for an idle program).
cpu_of_threads()
{
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '{ printf "%s %.3f\n", tid, $1 / 1e6 }' "$task/schedstat" 2>/dev/null || true
    done
}

# Context switches of each live thread of a process, "tid count" per line: each wake-up is one.
switches()
{
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print tid, n + 0 }' \
            "$task/status" 2>/dev/null || true
    done
}

# The growth of a per-thread count between two snapshots: a thread that started in between counts
# whole; one that ended in between is lost (Qt's pooled threads end after 30 idle seconds, asleep).
growth_between()
{
    awk 'NR == FNR { before[$1] = $2; next } { n += $2 - (($1 in before) ? before[$1] : 0) } END { print n + 0 }' "$1" "$2"
}

# Measures one phase: prints belvane's CPU ms per minute, wake-ups per second, the X server's and the
# sound server's CPU ms per minute, and the floor's CPU ms per minute and wake-ups per second.
phase()
{
    local pid start elapsed
    for pid in "$BELVANE_PID" "$xvfb_pid" "$pulse_pid" "$floor_pid"; do
        switches "$pid" >"$WORK/switches.$pid.0"
        cpu_of_threads "$pid" >"$WORK/cpu.$pid.0"
    done
    start=$(date +%s.%N)
    sleep "$seconds"
    is_running "$BELVANE_PID" || fail "belvane ended while idling"
    for pid in "$BELVANE_PID" "$xvfb_pid" "$pulse_pid" "$floor_pid"; do
        switches "$pid" >"$WORK/switches.$pid.1"
        cpu_of_threads "$pid" >"$WORK/cpu.$pid.1"
    done
    elapsed=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
    cpu()
    {
        growth_between "$WORK/cpu.$1.0" "$WORK/cpu.$1.1"
    }
    wakeups()
    {
        growth_between "$WORK/switches.$1.0" "$WORK/switches.$1.1"
    }
    awk -v c="$(cpu "$BELVANE_PID")" -v w="$(wakeups "$BELVANE_PID")" -v x="$(cpu "$xvfb_pid")" \
        -v p="$(cpu "$pulse_pid")" -v fc="$(cpu "$floor_pid")" -v fw="$(wakeups "$floor_pid")" -v t="$elapsed" \
        'BEGIN { printf "%.1f %.2f %.1f %.1f %.1f %.2f\n", c * 60 / t, w / t, x * 60 / t, p * 60 / t, fc * 60 / t, fw / t }'
}

report()
{
    read -r cpu wakeups xcpu pcpu fcpu fwakeups <<<"$2"
    printf "  %-12s belvane %6.1f ms CPU per minute (%.3f%% of a core), %5.2f wake-ups/s;" \
        "$1" "$cpu" "$(awk -v c="$cpu" 'BEGIN { print c / 600 }')" "$wakeups"
    printf " X server %.1f ms/min, sound server %.1f ms/min\n" "$xcpu" "$pcpu"
    printf "  %-12s floor   %6.1f ms CPU per minute, %5.2f wake-ups/s; CPU ratio %s, wake-up ratio %s\n" "" \
        "$fcpu" "$fwakeups" "$(awk -v b="$cpu" -v f="$fcpu" 'BEGIN { if (f > 0) printf "%.2f", b / f; else print "n/a" }')" \
        "$(awk -v b="$wakeups" -v f="$fwakeups" 'BEGIN { if (f > 0) printf "%.2f", b / f; else print "n/a" }')"
}

sleep 5
note "window open: idling $seconds s"
shown=$(phase)

xdotool windowminimize "$main"
_hidden()
{
    [ "$(xwininfo -id "$main" 2>/dev/null | awk '/Map State:/ { print $3 }')" = IsUnMapped ]
}
wait_until 10 "the window being hidden in the tray" _hidden
sleep 5
note "hidden in the tray: idling $seconds s"
hidden=$(phase)

echo "idle cost over $seconds s per phase:"
report "window open" "$shown"
report "in the tray" "$hidden"
