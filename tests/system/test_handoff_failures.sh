#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A hand-off that cannot happen fails loudly and leaves nothing behind. While a copy runs: a later
# copy with a file and no session bus (an address where none listens) ends within the 2 s bound with
# a non-zero status and one line saying why, also for a name that holds a line break; with no bus
# address at all the same, and no bus daemon is started for it; with the running copy stopped
# (SIGSTOP) the later copy gives up within 2 s of its start with a non-zero status, and once the
# running copy goes on (SIGCONT) it does not open the file behind the user's back. --help and
# --version answer on stdout with 0; two files or a relative name from a
# working folder that was deleted are refused with a reason and status 2.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

{
    printf '1\r\n'
    printf '%s\r\n' Daily '03:00:00 AM' 'Wake up' alarm.wav 0 -2 1 0 5
} >"$WORK/list.txt"
printf '0\r\n' >"$WORK/other.txt"

other_windows()
{
    windows_of "$RUNNING" | grep -vx "$MAIN" || true
}
now_ms()
{
    echo $(($(date +%s%N) / 1000000))
}
# A later copy that must fail: runs it to its end (at most 5 s), sets ELAPSED_MS and REASON.
failing_copy()
{
    local what=$1
    shift
    local started pid log
    started=$(now_ms)
    start_belvane "$@"
    pid=$BELVANE_PID
    log=$WORK/belvane.$BELVANE_COPIES.log
    wait_for_exit "$pid" 5 "the later copy ($what)"
    ELAPSED_MS=$(($(now_ms) - started))
    REASON=$(cat "$log")
    [ "$EXIT_STATUS" != 0 ] || fail "the later copy ($what) ended with status 0"
    [ "$(grep -c . "$log")" = 1 ] || fail "the later copy ($what) wrote more than one line: $REASON"
    [ "$ELAPSED_MS" -lt 2000 ] || fail "the later copy ($what) took $ELAPSED_MS ms to give up"
    [ -z "$(windows_of "$pid")" ] || fail "the later copy ($what) showed a window"
}
# Bus daemons started with this test's home (as libdbus's autolaunch would), other than our own.
stray_bus_daemons()
{
    local pid
    for pid in $(pgrep -x dbus-daemon; pgrep -x dbus-launch); do
        [ "$pid" = "$BUS_PID" ] && continue
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$HOME" && echo "$pid"
    done
    return 0
}

# The command line alone, without a display.
"$BELVANE" --help >"$WORK/help.out" 2>"$WORK/help.err" || fail "--help ended with status $?"
grep -q '^Usage: belvane \[FILE\]' "$WORK/help.out" || fail "--help printed: $(head -n 2 "$WORK/help.out")"
[ ! -s "$WORK/help.err" ] || fail "--help wrote to stderr: $(cat "$WORK/help.err")"
"$BELVANE" --version >"$WORK/version.out" || fail "--version ended with status $?"
grep -qx 'belvane [0-9.]*' "$WORK/version.out" || fail "--version printed: $(cat "$WORK/version.out")"
status=0
"$BELVANE" a.txt b.txt 2>"$WORK/two.err" >/dev/null || status=$?
[ "$status" = 2 ] || fail "two files ended with status $status"
grep -q '^Usage: ' "$WORK/two.err" || fail "two files gave no usage line: $(cat "$WORK/two.err")"
mkdir "$WORK/gone"
status=0
(cd "$WORK/gone" && rmdir "$WORK/gone" && exec "$BELVANE" list.txt) 2>"$WORK/gone.err" >/dev/null || status=$?
[ "$status" = 2 ] || fail "a relative name from a deleted folder ended with status $status"
grep -q 'working folder' "$WORK/gone.err" || fail "a relative name from a deleted folder said: $(cat "$WORK/gone.err")"
note "--help and --version answer with 0; two files and a relative name from a deleted folder are refused"

start_display
start_window_manager
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus"
BUS_PID=$SPAWNED_PID
wait_until 10 "the session bus listening" test -S "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus

start_belvane list.txt
RUNNING=$BELVANE_PID
MAIN=$(wait_for_window Belvane 15)
# Taken its name on the bus, so that only the failures below can stop a hand-off.
wait_until 10 "the running copy on the bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner string:org.belvane.Belvane >/dev/null

DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus-here failing_copy "no session bus" other.txt
note "no session bus: status $EXIT_STATUS after $ELAPSED_MS ms: $REASON"
# A line break in the name is shown escaped: still one line.
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus-here failing_copy "a name holding a line break" $'two\nlines.txt'
case $REASON in *'two\nlines.txt could not be handed'*) ;; *) fail "the name with a line break was shown as: $REASON" ;; esac
note "a name holding a line break fails on one line: $REASON"

failing_copy_unset()
{
    local saved=$DBUS_SESSION_BUS_ADDRESS
    unset DBUS_SESSION_BUS_ADDRESS
    failing_copy "no bus address" other.txt
    export DBUS_SESSION_BUS_ADDRESS=$saved
}
failing_copy_unset
sleep 0.5
[ -z "$(stray_bus_daemons)" ] || fail "a bus daemon was started for the later copy: $(stray_bus_daemons)"
note "no bus address: status $EXIT_STATUS after $ELAPSED_MS ms, no daemon started: $REASON"

kill -STOP "$RUNNING"
failing_copy "the running copy stopped" other.txt
kill -CONT "$RUNNING"
note "the running copy stopped: status $EXIT_STATUS after $ELAPSED_MS ms: $REASON"
sleep 1
[ -z "$(other_windows)" ] || fail "the running copy showed a window for the dropped call once it went on"
save_as "$WORK/after-stop.txt"
same_file "$WORK/list.txt" "$WORK/after-stop.txt" "the running copy, after SIGCONT"
note "once it goes on, the running copy does not open the file the later copy gave up on"
note "passed"
