#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file named on the command line, a file handed to a running copy, and the end by SIGTERM:
# `belvane list.txt` (relative to the working folder, after Qt's -visual and -icon with their values)
# starts with that list, as Open gives it; while
# that copy runs, `belvane other.txt` hands the file over the session bus and ends, and the running
# copy opens it; a later copy with a file while an alarm is unsaved leaves the question to the running
# copy, whose Cancel keeps the list; a copy without a file ends silently. SIGTERM with unsaved alarms
# ends the program and keeps them in $HOME/.local/state/belvane/unsaved-alarms.txt byte for byte in
# the file format; the next start says where they are in one box, moves the file aside and starts
# empty; the start after that says nothing, and SIGTERM with nothing unsaved keeps nothing.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

AWAY=$(LC_ALL=C date -d "@$(($(date +%s) + 12 * 3600))" '+%I:%M:%S %p')
alarm_lines()
{
    printf '%s\r\n' "$@"
}
{
    printf '1\r\n'
    alarm_lines Daily "$AWAY" 'Wake up' alarm.wav 0 -2 1 0 5
} >"$WORK/list.txt"
{
    printf '2\r\n'
    alarm_lines Weekdays "$AWAY" 'Stand-up' alarm.wav 0 7 0 1 15
    alarm_lines 12/31/2099 '11:59:59 PM' 'New year' alarm.wav 1 -1 1 1 60
} >"$WORK/other.txt"
printf '0\r\n' >"$WORK/third.txt"
RECOVERY=$HOME/.local/state/belvane/unsaved-alarms.txt

other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
# A copy started while another runs: it must end, with status 0, and open no window.
later_copy()
{
    start_belvane "$@"
    local pid=$BELVANE_PID
    BELVANE_PID=$RUNNING
    wait_for_exit "$pid" 10 "the later copy ($*)"
    [ "$EXIT_STATUS" = 0 ] || fail "the later copy ($*) ended with status $EXIT_STATUS"
    [ -z "$(windows_of "$pid")" ] || fail "the later copy ($*) showed a window"
}

start_display
start_window_manager
# A private session bus for the hand-over.
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus"
wait_until 10 "the session bus listening" test -S "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus

# Qt's own options with their values come first: Qt takes the values, and so does the program.
VISUAL=$(xdpyinfo | awk '/default visual id:/ && !seen { print $4; seen = 1 }')
[ -n "$VISUAL" ] || fail "xdpyinfo names no default visual"
start_belvane -visual "$VISUAL" -icon "$WORK/no-such-icon.png" list.txt
RUNNING=$BELVANE_PID
MAIN=$(wait_for_window Belvane 15)
save_as "$WORK/first.txt"
same_file "$WORK/list.txt" "$WORK/first.txt" "belvane -visual ID -icon FILE list.txt, then Save As"
note "belvane list.txt starts with that list, also after Qt's -visual ID and -icon FILE"

later_copy other.txt
# The running copy answered the call and opens the file from its event loop right after.
sleep 0.3
save_as "$WORK/second.txt"
same_file "$WORK/other.txt" "$WORK/second.txt" "belvane other.txt while a copy runs, then Save As"
note "belvane other.txt while a copy runs hands the file over and ends; the running copy opened it"

later_copy
[ -z "$(other_windows)" ] || fail "a later copy without a file disturbed the running copy"
note "a later copy without a file ends silently"

# An unsaved alarm (Enter in the message box adds the form's alarm), then a file handed over: the
# running copy asks first, and Cancel keeps its list.
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ana"
xdotool key Return
later_copy third.txt
wait_until 10 "the running copy asking before it opens the handed-over file" has_other_window
send_keys "$(other_windows | head -n 1)" Escape
wait_until 5 "the question closing on Esc (Cancel)" _shows_only "$RUNNING" "$MAIN"
save_as "$WORK/kept.txt"
[ "$(head -n 1 "$WORK/kept.txt" | tr -d '\r')" = 3 ] || fail "Cancel did not keep the list: $(head -n 1 "$WORK/kept.txt") alarms"
note "a file handed over while an alarm is unsaved waits for the question; Cancel keeps the list"

# Remove (Alt+R) takes out the added alarm, still selected: unsaved, the list is other.txt's again.
send_keys "$MAIN" alt+r
sleep 0.5
kill -TERM "$RUNNING"
wait_for_exit "$RUNNING" 10 "the program after SIGTERM"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS after SIGTERM"
[ -f "$RECOVERY" ] || fail "SIGTERM with unsaved alarms left no $RECOVERY"
same_file "$WORK/other.txt" "$RECOVERY" "the alarms kept at SIGTERM"
note "SIGTERM with unsaved alarms keeps them in $RECOVERY byte for byte"

start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "the next start saying where the kept alarms are" has_other_window
NOTICE=$(other_windows | head -n 1)
[ "$(other_windows | grep -c .)" = 1 ] || fail "the next start showed $(other_windows | grep -c .) boxes"
[ ! -e "$RECOVERY" ] || fail "the kept alarms were left under the name the next end writes to"
moved=$(ls "$(dirname "$RECOVERY")"/unsaved-alarms-*.txt 2>/dev/null | head -n 1)
[ -n "$moved" ] || fail "the kept alarms were not moved aside"
same_file "$WORK/other.txt" "$moved" "the kept alarms, moved aside"
send_keys "$NOTICE" Return
wait_until 5 "the notice closing" _shows_only "$BELVANE_PID" "$MAIN"
save_as "$WORK/after.txt"
[ "$(cat "$WORK/after.txt")" = $'0\r' ] || fail "the next start loaded the kept alarms"
note "the next start names $(basename "$moved") in one box and starts empty"

send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the program after Ctrl+X"
start_belvane
MAIN=$(wait_for_window Belvane 15)
sleep 1
[ -z "$(other_windows)" ] || fail "the start after that showed a box again"
kill -TERM "$BELVANE_PID"
wait_for_exit "$BELVANE_PID" 5 "the program after SIGTERM with nothing unsaved"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS after SIGTERM"
[ ! -e "$RECOVERY" ] || fail "SIGTERM with nothing unsaved wrote $RECOVERY"
note "the start after that says nothing; SIGTERM with nothing unsaved keeps nothing"
note "passed"
