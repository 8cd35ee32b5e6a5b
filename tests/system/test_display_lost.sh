#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An end nobody chose keeps the list: with an unsaved alarm, the X server going away (ended in
# order, or killed as a crashed display server is) ends the program with status 1, and the alarm
# is in the recovery file (0600) as after a signal. The sound server's thread runs meanwhile.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
STATE=$HOME/.local/state/belvane
start_pulse

for how in TERM KILL; do
    rm -rf "$STATE"
    start_display
    display_pid=$SPAWNED_PID
    start_window_manager
    start_belvane
    pid=$BELVANE_PID
    main=$(wait_for_window Belvane 15)
    # An unsaved alarm through the form (Enter in the message box adds it).
    send_keys "$main" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "kept when the display went ($how)"
    xdotool key Return
    sleep 0.3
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
