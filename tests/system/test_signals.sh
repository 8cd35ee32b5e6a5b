#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Termination signals: the first of SIGTERM, SIGINT and SIGHUP is handed to the program, which ends
# in order (status 0); a second one of any kind, even when both reach a process that was stopped and
# then continued (the second comes before the first is handled), still lets it write the unsaved alarms
# and ends it within a second or two.
source "$(dirname "$0")/lib.sh" "${1:-}"

# A background job of a script starts with SIGINT ignored, which the program respects: these copies
# start with it at its default, as from a terminal.
start_with_sigint()
{
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    spawn "$WORK/belvane.$BELVANE_COPIES.log" python3 -c \
        'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
        "$BELVANE"
    BELVANE_PID=$SPAWNED_PID
}

# This copy's own window (not one a copy before it leaves behind for a moment).
has_own_window()
{
    [ -n "$(windows_of "$BELVANE_PID")" ]
}

start_display
start_window_manager

for first in TERM HUP INT; do
    start_with_sigint
    wait_until 15 "the program's window showing" has_own_window
    kill -"$first" "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 10 "the program after SIG$first"
    [ "$EXIT_STATUS" = 0 ] || fail "SIG$first alone ended the program with status $EXIT_STATUS, not in order"
done
note "a first signal ends the program in order"

STATE=$HOME/.local/state/belvane
for pair in "TERM HUP" "HUP INT" "INT TERM"; do
    set -- $pair
    start_with_sigint
    main=$(wait_for_window Belvane 15)
    # An unsaved alarm through the form (Enter in the message box adds it).
    send_keys "$main" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "kept after SIG$1 SIG$2"
    xdotool key Return
    sleep 0.3
    rm -rf "$STATE"
    kill -STOP "$BELVANE_PID"
    kill -"$1" "$BELVANE_PID"
    kill -"$2" "$BELVANE_PID"
    kill -CONT "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 3 "the program after SIG$1 then SIG$2"
    grep -q "kept after SIG$1 SIG$2" "$STATE"/unsaved-alarms*.txt 2>/dev/null ||
        fail "SIG$1 then SIG$2 lost the unsaved alarm (status $EXIT_STATUS)"
done
note "a second signal of any kind ends a stopped-then-continued process quickly, its alarms kept"
note "passed"
