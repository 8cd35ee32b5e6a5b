#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An end nobody chose keeps the list: with an unsaved alarm, the X server going away (ended in
# order, or killed as a crashed display server is) ends the program with status 1, and the alarm
# is in the recovery file (0600) as after a signal. An alarm of the list opened at start rings
# meanwhile, so the sound server's thread is busy feeding its stream when the end comes.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
STATE=$HOME/.local/state/belvane
start_pulse
_playing()
{
    pactl list short sink-inputs 2>/dev/null | grep -q .
}

for how in TERM KILL; do
    rm -rf "$STATE"
    start_display
    display_pid=$SPAWNED_PID
    start_window_manager
    due=$(($(date +%s) + 5))
    {
        printf '1\r\n'
        printf '%s\r\n' "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
            'Ringing when the display goes' alarm.wav 0 -1 0 0 1
    } >"$WORK/ringing.txt"
    start_belvane "$WORK/ringing.txt"
    pid=$BELVANE_PID
    main=$(wait_for_window Belvane 15)
    # An unsaved alarm through the form (Enter in the message box adds it).
    send_keys "$main" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "kept when the display went ($how)"
    xdotool key Return
    wait_until 10 "the alarm of the list ringing into the sound server" _playing
    kill -"$how" "$display_pid"
    wait_for_exit "$pid" 10 "the program after its X server was sent SIG$how"
    log=$WORK/belvane.$BELVANE_COPIES.log
    [ "$EXIT_STATUS" = 1 ] || fail "the X server gone ($how): status $EXIT_STATUS, not 1: $(cat "$log")"
    kept=$(ls "$STATE"/unsaved-alarms*.txt 2>/dev/null | head -n 1 || true)
    [ -n "$kept" ] || fail "the X server gone ($how): no recovery file: $(cat "$log")"
    grep -q "kept when the display went ($how)" "$kept" || fail "the X server gone ($how): the alarm is not in $kept"
    [ "$(stat -c %a "$kept")" = 600 ] || fail "the recovery file is mode $(stat -c %a "$kept"), not 600"
    grep -q "the unsaved alarms were kept in $kept" "$log" || fail "stderr did not name $kept: $(cat "$log")"
    note "X server sent SIG$how: status 1, the alarm kept in $(basename "$kept")"
    wait "$display_pid" 2>/dev/null || true
done
note "passed"
