#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A StatusNotifier watcher that owns its name and never answers (a hung panel), beside an X tray:
# the program's GUI thread goes on answering (calls on the bus, every 50 ms) throughout the first
# minimise, which still minimises the window, and Exit ends it at once; once Qt has given up on the
# watcher, a later minimise hides the window behind the X tray's icon.
source "$(dirname "$0")/lib.sh" "$1"

for tool in dbus-daemon openbox trayer xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
# Debian's python3, which python3-dbus installs into (a python3 earlier on PATH may lack it).
PYTHON_DBUS=/usr/bin/python3
[ -x "$PYTHON_DBUS" ] || PYTHON_DBUS=python3
"$PYTHON_DBUS" -c 'import dbus' 2>/dev/null || fail "python3-dbus is not installed (bash tools/deps.sh test installs it)"

is_minimised()
{
    [ "$(wm_state "$MAIN")" = Iconic ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ] && [ "$(wm_state "$MAIN")" = Normal ]
}
hidden_with_one_icon()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ] && [ -z "$(wm_state "$MAIN")" ] \
        && [ "$(tray_icons_of "$BELVANE_PID" | grep -c .)" -eq 1 ]
}
program_answers()
{
    "$PYTHON_DBUS" "$SYSTEM_DIR/bus_peer.py" answers org.belvane.Belvane /org/belvane/Belvane 0.01 >/dev/null
}
# The program's answers to a call every 50 ms for that many seconds, in the background (ANSWERS_PID).
start_answers()
{
    "$PYTHON_DBUS" "$SYSTEM_DIR/bus_peer.py" answers org.belvane.Belvane /org/belvane/Belvane "$1" >"$2" &
    ANSWERS_PID=$!
}

start_display
start_window_manager
start_tray
: >"$WORK/bus-address"
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" \
    --print-address=3 3>"$WORK/bus-address"
wait_until 10 "the session bus starting" test -s "$WORK/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")
spawn "$WORK/watcher.log" "$PYTHON_DBUS" "$SYSTEM_DIR/bus_peer.py" silent org.kde.StatusNotifierWatcher
wait_until 10 "the silent watcher owning its name" grep -q owned "$WORK/watcher.log"

# Asserts that the program answered every call logged in the file within 1.5 s.
check_answers()
{
    local worst
    worst=$(awk '$2 > worst { worst = $2 } END { printf "%.2f", worst + 0 }' "$1")
    note "$(grep -c . "$1") calls answered $2; the longest took $worst s"
    awk -v w="$worst" 'BEGIN { exit !(w <= 1.5) }' || fail "the program did not answer for $worst s $2"
}

start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "the program taking its bus name" program_answers

note "the first minimise, with the watcher silent, minimises the window"
start_answers 6 "$WORK/first.txt"
sleep 1
xdotool windowminimize "$MAIN"
wait_until 10 "the window being minimised (WM_STATE Iconic)" is_minimised
wait "$ANSWERS_PID" || fail "a call to the program failed around the first minimise"
check_answers "$WORK/first.txt" "around the first minimise"

note "Exit is not held up by Qt's question, which still waits on the watcher"
xdotool windowactivate "$MAIN"
wait_until 10 "the window being restored from the taskbar" is_shown
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 3 "the program, after Exit"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"

note "a second run: once Qt's own question to the watcher has timed out (25 s), the X tray is used"
start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "the program taking its bus name" program_answers
start_answers 60 "$WORK/later.txt"
first_minimise=$SECONDS
until hidden_with_one_icon; do
    [ "$SECONDS" -lt $((first_minimise + 45)) ] || fail "the window never hid behind the X tray's icon"
    if [ "$SECONDS" -gt "$first_minimise" ]; then
        xdotool windowactivate "$MAIN"
        wait_until 10 "the window being restored from the taskbar" is_shown
        sleep 2
    fi
    xdotool windowminimize "$MAIN"
    wait_until 10 "the window being minimised or hidden" eval 'is_minimised || hidden_with_one_icon'
done
note "hidden behind the X tray's icon $((SECONDS - first_minimise)) s after the first minimise"
kill "$ANSWERS_PID" 2>/dev/null || true
wait "$ANSWERS_PID" 2>/dev/null || true
check_answers "$WORK/later.txt" "meanwhile"
is_running "$BELVANE_PID" || fail "the program ended"
note "passed"
