#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A notification server that never answers, then none at all: an alarm without Auto Alert rings while
# the window is hidden, the program asks the server (seen on the bus), and nothing waits for it: a
# click on the tray icon brings the window back at once and its clock goes on changing every second.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in dbus-daemon dbus-monitor dbus-send import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
# Debian's python3, which python3-dbus installs into (a python3 earlier on PATH may lack it).
PYTHON_DBUS=/usr/bin/python3
[ -x "$PYTHON_DBUS" ] || PYTHON_DBUS=python3
"$PYTHON_DBUS" -c 'import dbus' 2>/dev/null || fail "python3-dbus is not installed (bash tools/deps.sh test installs it)"

# Owns the notification service's name and never reads a message: every call to it hangs.
start_hung_server()
{
    spawn "$WORK/hung.log" "$PYTHON_DBUS" -c '
import dbus, signal
dbus.SessionBus().request_name("org.freedesktop.Notifications")
signal.pause()'
    HUNG_PID=$SPAWNED_PID
    wait_until 10 "the hung server owning its name" _server_present true
}
_server_present()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q "boolean $1"
}

is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ]
}
hide_window()
{
    xdotool windowminimize "$MAIN"
    wait_until 10 "the window being hidden behind its icon" is_hidden
}
# A click on the icon brings the window back within moments, however the server behaves: a call
# that waited for the hung server would hold the window for the bus's timeout (seconds).
restore_window()
{
    local icon
    wait_until 10 "the icon being docked" test -n "$(tray_icons_of "$BELVANE_PID")"
    icon=$(tray_icons_of "$BELVANE_PID" | head -n 1)
    xdotool mousemove --window "$icon" 11 11 click 1
    wait_until 3 "the window coming back at once on a click on its icon" is_shown
}
# The window's pixels, sampled every 100 ms for some seconds: they change when the clock does.
clock_keeps_changing()
{
    local until=$(($(date +%s) + $1)) gap changes
    : >"$WORK/frames.txt"
    while [ "$(date +%s)" -lt "$until" ]; do
        printf '%s %s\n' "$(date +%s.%N)" "$(import -window "$MAIN" rgb:- 2>/dev/null | md5sum | cut -c1-16)" \
            >>"$WORK/frames.txt"
        sleep 0.1
    done
    # From the first sample to the last, a clock that stopped at the start or the end counts too.
    gap=$(awk 'NR == 1 { changed = $1 } NR > 1 && $2 != last { if ($1 - changed > gap) gap = $1 - changed; changed = $1 }
               { last = $2; at = $1 } END { if (at - changed > gap) gap = at - changed; printf "%.2f", gap }' \
        "$WORK/frames.txt")
    changes=$(awk 'NR > 1 && $2 != last { n++ } { last = $2 } END { print n + 0 }' "$WORK/frames.txt")
    note "the window changed $changes times in $1 s; longest gap between changes $gap s"
    [ "$changes" -ge $(($1 - 2)) ] || fail "the window changed only $changes times in $1 s"
    awk -v g="$gap" 'BEGIN { exit !(g <= 1.5) }' || fail "the clock stood still for $gap s"
}

start_display
start_window_manager
start_tray
start_pulse
start_session_bus
# A monitor that logs what is said to the notification service.
spawn "$WORK/monitor.log" dbus-monitor --session "interface='org.freedesktop.Notifications'"
wait_until 10 "the bus monitor starting" grep -q NameAcquired "$WORK/monitor.log"
start_hung_server
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

# A daily alarm without Auto Alert: date, time, message, sound, extra, repeat, alert, kill, minutes.
due=$(($(date +%s) + 8))
{
    printf '1\r\n'
    printf '%s\r\n' "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
        'Hung server' "$WORK/alarm.wav" 0 -1 0 0 5
} >"$WORK/list.txt"
start_belvane "$WORK/list.txt"
MAIN=$(wait_for_window Belvane 15)
hide_window

note "the alarm rings at $(date -d "@$due" +%T) while hidden; the server takes every call and answers none"
wait_until 15 "the program asking the notification server once the alarm rang" \
    grep -q 'member=GetCapabilities' "$WORK/monitor.log"
restore_window
clock_keeps_changing 4

note "hidden again while it rings, then the server gone: nothing waits either"
hide_window
kill -KILL "$HUNG_PID"
wait_until 10 "the hung server's name going" _server_present false
sleep 1
restore_window
clock_keeps_changing 3
hide_window
sleep 1
restore_window
is_running "$BELVANE_PID" || fail "the program ended"
