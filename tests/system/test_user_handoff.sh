#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Files handed to the running copy over a real session bus while it has a dialog open. Handed over
# under the unsaved-changes question, three files wait: the later copies end with 0 at once, nothing
# opens under the question, and after Discard they are opened in order (a missing one gets its box
# before the next opens). Handed over under Save As, the name typed receives the alarms on screen
# when Save As began, and the file opens after. A name that is not UTF-8 (Latin-1 "café") opens, from
# a hand-off and from the command line. Under the open File menu files wait until it closes. 3,200
# Open calls in a row from one client: at most one box at a time, two in all, calls beyond the
# waiting bound refused with a reason, memory bounded. Under Exit's question a file handed over is
# refused (status 1, one line); a file left waiting when a signal ends the program is named on its
# stderr.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
# The bus module of Debian's own Python (a python3 earlier on PATH may lack it).
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import dbus' 2>/dev/null || fail "python3-dbus is not installed (bash tools/deps.sh test installs it)"

alarm_lines()
{
    printf '%s\r\n' "$@"
}
{
    printf '1\r\n'
    alarm_lines Daily '03:00:00 AM' 'Wake up' alarm.wav 0 -2 1 0 5
} >"$WORK/list.txt"
{
    printf '2\r\n'
    alarm_lines Weekdays '03:10:00 AM' 'Stand-up' alarm.wav 0 7 0 1 15
    alarm_lines 12/31/2099 '11:59:59 PM' 'New year' alarm.wav 1 -1 1 1 60
} >"$WORK/other.txt"
{
    printf '1\r\n'
    alarm_lines Mondays '03:20:00 AM' 'Bins out' alarm.wav 0 0 0 0 5
} >"$WORK/b.txt"
LATIN1=$(printf 'caf\xe9.txt')
{
    printf '1\r\n'
    alarm_lines Sundays '03:30:00 AM' 'Caf\xe9 au lait' alarm.wav 0 6 0 0 5
} >"$WORK/$LATIN1"

other_windows()
{
    windows_of "$RUNNING" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
# A window other than the main one and the one given.
shows_other_than()
{
    local id
    for id in $(other_windows); do
        [ "$id" != "$1" ] && return 0
    done
    return 1
}
other_window_count()
{
    other_windows | grep -c . || true
}
# A copy started while another runs, with a file: it must end at once with status 0 and no window.
later_copy()
{
    start_belvane "$@"
    local pid=$BELVANE_PID
    BELVANE_PID=$RUNNING
    wait_for_exit "$pid" 5 "the later copy ($*)"
    [ "$EXIT_STATUS" = 0 ] || fail "the later copy ($*) ended with status $EXIT_STATUS: $(cat "$WORK/belvane.$BELVANE_COPIES.log")"
    [ -z "$(windows_of "$pid")" ] || fail "the later copy ($*) showed a window"
}

start_display
start_window_manager
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus"
wait_until 10 "the session bus listening" test -S "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus

start_belvane
RUNNING=$BELVANE_PID
MAIN=$(wait_for_window Belvane 15)
# An unsaved alarm: Enter in the message box adds the form's alarm.
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ana"
xdotool key Return

later_copy list.txt
wait_until 10 "the running copy asking before it opens list.txt" has_other_window
QUESTION=$(other_windows | head -n 1)
later_copy missing.txt
later_copy b.txt
sleep 0.5
[ "$(other_window_count)" = 1 ] || fail "a file handed over under the question opened $(other_window_count) windows"
send_keys "$QUESTION" alt+d
wait_until 10 "the box about missing.txt, after list.txt opened" shows_other_than "$QUESTION"
BOX=$(other_windows | head -n 1)
[ "$(other_window_count)" = 1 ] || fail "$(other_window_count) boxes after the question"
send_keys "$BOX" Return
wait_until 5 "the box closing" _shows_only "$RUNNING" "$MAIN"
sleep 0.3
save_as "$WORK/first.txt"
same_file "$WORK/b.txt" "$WORK/first.txt" "three files handed over under the question, then Discard"
note "files handed over under the question wait, then open in order; the missing one has its box"

send_keys "$MAIN" ctrl+shift+s
wait_for_window "Save As" 10 >/dev/null
later_copy other.txt
answer_file_dialog "Save As" "$WORK/during.txt"
wait_until 10 "Save As writing during.txt" test -s "$WORK/during.txt"
same_file "$WORK/b.txt" "$WORK/during.txt" "Save As with other.txt handed over while its dialog was open"
sleep 0.5
save_as "$WORK/after.txt"
same_file "$WORK/other.txt" "$WORK/after.txt" "the file handed over under Save As, once it closed"
note "a file handed over under Save As waits: the name typed gets the alarms on screen, then it opens"

later_copy "$LATIN1"
sleep 0.5
save_as "$WORK/latin1-handed.txt"
same_file "$WORK/$LATIN1" "$WORK/latin1-handed.txt" "a Latin-1 file name handed over"
note "a file name that is not UTF-8 opens by hand-off"

# Under the open File menu (a popup Qt shows without a modal run) two files wait: no box while it is
# open; once it closes, the missing one's box, then the other file opens.
send_keys "$MAIN" alt+f
wait_until 5 "the File menu opening" has_other_window
MENU_OPEN=$(other_windows)
later_copy missing-under-menu.txt
later_copy other.txt
sleep 0.5
[ "$(other_windows)" = "$MENU_OPEN" ] || fail "a file handed over under the File menu showed a window before it closed"
send_keys "$MAIN" Escape
wait_until 10 "the box about missing-under-menu.txt, once the menu closed" shows_other_than "$MENU_OPEN"
send_keys "$(other_windows | head -n 1)" Return
wait_until 5 "the box closing" _shows_only "$RUNNING" "$MAIN"
sleep 0.3
save_as "$WORK/after-menu.txt"
same_file "$WORK/other.txt" "$WORK/after-menu.txt" "the file handed over under the File menu, once it closed"
note "files handed over under the File menu wait until it closes"

# Many calls from one client, each for a missing file.
rss_kb()
{
    awk '/^VmRSS:/ { print $2 }' "/proc/$RUNNING/status"
}
BEFORE=$(rss_kb)
"$PYTHON" "$SYSTEM_DIR/handoff_client.py" 3200 "$WORK/nowhere" >"$WORK/client.out" 2>"$WORK/client.log" \
    || fail "the bus client failed: $(tail -n 3 "$WORK/client.log")"
read -r TAKEN REFUSED REASON <"$WORK/client.out"
AFTER=$(rss_kb)
[ "$((TAKEN + REFUSED))" = 3200 ] || fail "the client counted $TAKEN taken and $REFUSED refused of 3200"
[ "$TAKEN" -le 66 ] || fail "$TAKEN of 3200 calls were taken; at most 64 may wait"
case $REASON in *"already waiting"*) ;; *) fail "a refused call said: $REASON" ;; esac
[ "$((AFTER - BEFORE))" -lt 30000 ] || fail "memory grew by $((AFTER - BEFORE)) kB over 3200 calls"
BOXES=0
for _ in 1 2 3; do
    has_other_window || break
    [ "$(other_window_count)" = 1 ] || fail "$(other_window_count) boxes open at once after 3200 calls"
    BOXES=$((BOXES + 1))
    send_keys "$(other_windows | head -n 1)" Return
    sleep 0.5
done
[ "$BOXES" -ge 1 ] && [ "$BOXES" -le 2 ] || fail "3200 failed calls gave $BOXES boxes, one after another"
sleep 0.5
has_other_window && fail "a box was still open after the gathered ones"
note "3200 calls: $TAKEN taken, $REFUSED refused (\"$REASON\"), $BOXES boxes, memory +$((AFTER - BEFORE)) kB"

send_keys "$MAIN" ctrl+x
wait_for_exit "$RUNNING" 5 "the program after Ctrl+X"
start_belvane "$LATIN1"
RUNNING=$BELVANE_PID
MAIN=$(wait_for_window Belvane 15)
sleep 0.3
has_other_window && fail "belvane with a Latin-1 file name showed a box"
save_as "$WORK/latin1-started.txt"
same_file "$WORK/$LATIN1" "$WORK/latin1-started.txt" "a Latin-1 file name on the command line"
note "a file name that is not UTF-8 opens from the command line"

# Exit's question open: a file handed over is refused, so its copy never hears "taken" for a file
# the program then drops; Cancel keeps the program and its list. Files waiting under About when a
# signal ends the program are named on its stderr, byte for byte.
send_keys "$MAIN" ctrl+x
wait_for_exit "$RUNNING" 5 "the program after Ctrl+X"
start_belvane
RUNNING=$BELVANE_PID
RUNNING_COPY=$BELVANE_COPIES
MAIN=$(wait_for_window Belvane 15)
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ben"
xdotool key Return
send_keys "$MAIN" ctrl+x
wait_until 10 "Exit's question" has_other_window
start_belvane b.txt
REFUSED=$BELVANE_PID
BELVANE_PID=$RUNNING
wait_for_exit "$REFUSED" 5 "the copy handing b.txt over under Exit's question"
REASON=$(cat "$WORK/belvane.$BELVANE_COPIES.log")
[ "$EXIT_STATUS" = 1 ] || fail "the copy handing b.txt over under Exit's question ended with status $EXIT_STATUS: $REASON"
[ "$(grep -c . <<<"$REASON")" = 1 ] || fail "the refused copy wrote more than one line: $(cat -A <<<"$REASON")"
case $REASON in *ending*) ;; *) fail "the refused copy said: $REASON" ;; esac
send_keys "$(other_windows | head -n 1)" Escape
wait_until 5 "the question closing on Esc (Cancel)" _shows_only "$RUNNING" "$MAIN"
sleep 0.3
is_running "$RUNNING" || fail "Cancel at Exit's question ended the program"
has_other_window && fail "the refused file asked or opened after Cancel"
note "under Exit's question a file handed over is refused with status 1: $REASON"

send_keys "$MAIN" ctrl+F1
wait_for_window "About Belvane" 10 >/dev/null
later_copy "$LATIN1"
kill -TERM "$RUNNING"
wait_for_exit "$RUNNING" 10 "the program after SIGTERM under About"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM under About ended the program with status $EXIT_STATUS"
LC_ALL=C grep -qF "$WORK/$LATIN1 was handed over by another copy and will not be opened" "$WORK/belvane.$RUNNING_COPY.log" \
    || fail "stderr does not name the file left waiting: $(cat "$WORK/belvane.$RUNNING_COPY.log")"
note "a file left waiting at SIGTERM is named on stderr byte for byte"
note "passed"
