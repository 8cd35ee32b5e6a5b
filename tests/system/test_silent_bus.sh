#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every wait on the bus is bounded. On a session bus that takes connections and never answers (its
# daemon stopped with SIGSTOP), the first copy shows its window within 2 s of its start, with or
# without Qt's accessibility bridge, and says once in its log that it stays off that bus; a later
# copy with a file ends within 2 s of its start with status 1, one line and no window. With the
# session bus answering and only the accessibility bus stopped, the window shows as soon, and a
# hand-off works.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh installs it)"
done
printf '0\r\n' >"$WORK/other.txt"

now_ms()
{
    echo $(($(date +%s%N) / 1000000))
}
# A bus daemon on a socket of its own; sets BUS_PID.
start_bus()
{
    spawn "$WORK/$1.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/$1"
    BUS_PID=$SPAWNED_PID
    wait_until 10 "the bus $1 listening" test -S "$WORK/$1"
}
# Starts the first copy and waits for its window; sets ELAPSED_MS from its start.
first_copy_shows()
{
    local what=$1 started
    started=$(now_ms)
    start_belvane
    until [ -n "$(windows_of "$BELVANE_PID")" ]; do
        ELAPSED_MS=$(($(now_ms) - started))
        [ "$ELAPSED_MS" -lt 10000 ] || fail "$what: no window after 10 s"
        sleep 0.02
    done
    ELAPSED_MS=$(($(now_ms) - started))
    [ "$ELAPSED_MS" -lt 2000 ] || fail "$what: the window showed only after $ELAPSED_MS ms"
}
# A later copy with a file: runs to its end; sets ELAPSED_MS, EXIT_STATUS and REASON.
later_copy()
{
    local started pid
    started=$(now_ms)
    start_belvane "$WORK/other.txt"
    pid=$BELVANE_PID
    while is_running "$pid"; do
        [ $(($(now_ms) - started)) -lt 10000 ] || fail "the later copy still ran after 10 s"
        sleep 0.01
    done
    ELAPSED_MS=$(($(now_ms) - started))
    EXIT_STATUS=0
    { wait "$pid"; } 2>/dev/null || EXIT_STATUS=$?
    REASON=$(cat "$WORK/belvane.$BELVANE_COPIES.log")
    [ -z "$(windows_of "$pid")" ] || fail "the later copy showed a window"
}
end_first_copy()
{
    kill -TERM "$1"
    wait_for_exit "$1" 10 "the first copy after SIGTERM"
    [ "$EXIT_STATUS" = 0 ] || fail "the first copy ended with status $EXIT_STATUS"
}

start_display
start_window_manager
start_bus session-bus
SESSION_BUS=$BUS_PID
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/session-bus
kill -STOP "$SESSION_BUS"

for bridge in 0 1; do
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=$bridge
    first_copy_shows "a stopped session bus, accessibility bridge $bridge"
    first=$BELVANE_PID
    log=$WORK/belvane.$BELVANE_COPIES.log
    note "stopped session bus, accessibility bridge $bridge: the window showed after $ELAPSED_MS ms"
    later_copy
    [ "$EXIT_STATUS" = 1 ] || fail "the later copy ended with status $EXIT_STATUS: $REASON"
    [ "$ELAPSED_MS" -lt 2000 ] || fail "the later copy took $ELAPSED_MS ms to give up: $REASON"
    [ "$(grep -c . <<<"$REASON")" = 1 ] || fail "the later copy wrote more than one line: $REASON"
    note "the later copy: status 1 after $ELAPSED_MS ms: $REASON"
    [ "$(grep -c 'session bus.*did not answer' "$log")" = 1 ] \
        || fail "the first copy did not say once that it stays off the bus: $(cat "$log")"
    end_first_copy "$first"
done

# The session bus answers; only the accessibility bus named by AT_SPI_BUS_ADDRESS is stopped.
kill -CONT "$SESSION_BUS"
start_bus accessibility-bus
kill -STOP "$BUS_PID"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 AT_SPI_BUS_ADDRESS=unix:path=$WORK/accessibility-bus
first_copy_shows "a stopped accessibility bus"
first=$BELVANE_PID
log=$WORK/belvane.$BELVANE_COPIES.log
note "stopped accessibility bus: the window showed after $ELAPSED_MS ms"
grep -q 'accessibility bus.*did not answer' "$log" || fail "the first copy did not say it leaves the accessibility bus: $(cat "$log")"
wait_until 10 "the first copy on the session bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner string:org.belvane.Belvane >/dev/null
later_copy
[ "$EXIT_STATUS" = 0 ] || fail "with the session bus answering the hand-off failed ($EXIT_STATUS): $REASON"
end_first_copy "$first"
note "passed"
