#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alarm lateness: the time from the wall-clock second of an alarm to its first sound at a PulseAudio
# null sink, median and worst over 20 alarms, with the real program on a private desktop. The alarms
# are one-time alarms two seconds apart, opened from an alarm file through File > Open; each plays a
# 3 s sound that starts with a click, so each alarm's sound starts before the last one's ends.
#   bash bench/alarm_latency.sh [--alarms N] [--belvane PATH] [--sound FILE]
# --sound: the sound file the alarms name instead of the click, as given (alarm.wav: Belvane's own).
# Without --belvane it builds and measures the release preset's build (build-release/src/belvane).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
count=20 belvane= sound=
while [ $# -gt 0 ]; do
    case $1 in
    --alarms) count=$2; shift ;;
    --belvane) belvane=$(realpath "$2"); shift ;;
    --sound) sound=$2; shift ;;
    *) echo "usage: $0 [--alarms N] [--belvane PATH] [--sound FILE]" >&2; exit 2 ;;
    esac
    shift
done

if [ -z "$belvane" ]; then
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target belvane >/dev/null)
    belvane=$build/src/belvane
fi

source "$root/tests/system/lib.sh" "$belvane"
for tool in sox parec openbox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
sox -n -r 48000 -c 2 -b 16 "$WORK/click.wav" synth 0.05 sine 1000 vol 0.8 pad 0 2.95
sound=${sound:-$WORK/click.wav}

start_display
start_pulse
start_window_manager
start_belvane
main=$(wait_for_window Belvane 15)

# Opens an alarm file through File > Open (Ctrl+O) and the file dialog's name box.
open_alarm_file()
{
    local before dialog
    before=$(windows_of "$BELVANE_PID" | grep -c . || true)
    send_keys "$main" ctrl+o
    wait_until 10 "the Open dialog appearing" _more_windows "$before"
    dialog=$(windows_of "$BELVANE_PID" | grep -vx "$main" | head -n 1)
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 2 "$1"
    xdotool key --clearmodifiers Return
    wait_until 10 "the Open dialog closing" _windows_back_to "$before"
}
_more_windows()
{
    [ "$(windows_of "$BELVANE_PID" | grep -c . || true)" -gt "$1" ]
}
_windows_back_to()
{
    [ "$(windows_of "$BELVANE_PID" | grep -c . || true)" -le "$1" ]
}

# The alarm file: a count line, then nine lines per alarm (date, time, message, sound, flag, repeat
# code -1 for one date, auto-alert, auto-kill, kill minutes), CR LF line ends. The first alarm is
# 15 s ahead of the clock, time enough for the file dialog.
first=$(($(date +%s) + 15))
: >"$WORK/seconds.txt"
{
    printf '%d\r\n' "$count"
    for ((i = 0; i < count; i++)); do
        second=$((first + 2 * i))
        echo "$second" >>"$WORK/seconds.txt"
        printf '%s\r\n' "$(date -d "@$second" +%m/%d/%Y)" "$(date -d "@$second" '+%I:%M:%S %p')" \
            "Latency $((i + 1))" "$sound" 0 -1 0 0 1
    done
} >"$WORK/alarms.txt"

until_epoch=$((first + 2 * (count - 1) + 2))
python3 "$root/bench/alarm_latency.py" --device belvane_sink.monitor --alarms "$WORK/seconds.txt" \
    --until "$until_epoch" --ready "$WORK/recording" >"$WORK/latency.txt" 2>&1 &
recorder=$!
track "$recorder"
wait_until 10 "the recorder connecting to the sink" test -e "$WORK/recording"
open_alarm_file "$WORK/alarms.txt"
[ "$(date +%s)" -lt "$first" ] || fail "the alarm file was opened after the first alarm's second"
note "$count alarms from $(date -d "@$first" +%T), 2 s apart"

status=0
wait "$recorder" || status=$?
cat "$WORK/latency.txt"
[ "$status" -eq 0 ] || fail "not every alarm was heard (see above)"
awk '/^lateness/ { m = $6; w = $9; exit !(m + 0 < 10 && w + 0 < 250) }' "$WORK/latency.txt" &&
    echo "target met: median under 10 ms, worst under 250 ms" ||
    echo "target missed: median under 10 ms, worst under 250 ms"
