#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An assistive tool on the accessibility bus (at-spi2-core's bus, pyatspi as a screen reader uses it)
# presses buttons and a menu item that open modal windows: Logs (the log viewer), Stop Alarm (the
# prompt), File > Open (the file dialog), and the buttons of the viewer and the prompt. Each call is
# answered within a second while the window it opens comes up; the file dialog carries its title and
# stays over the main window.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in dbus-daemon openbox xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

# The alarm rings this many seconds after the start: after the presses before it, also on a busy machine.
LEAD=20
# The longest answer to a press that a tool may wait for.
ANSWER_MS=1000

# Presses a control through the accessibility bus; fails unless the call is answered in time.
press()
{
    local role=$1 name=$2 ms
    ms=$(atspi press "$BELVANE_PID" "$role" "$name") || fail "the $role \"$name\" could not be pressed"
    [ "$ms" -lt "$ANSWER_MS" ] || fail "pressing the $role \"$name\" was answered after $ms ms"
    note "the $role \"$name\" answered the press in $ms ms"
}
# The X window a window manager keeps a dialog over (WM_TRANSIENT_FOR), as a decimal id.
transient_for()
{
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ { print $NF }' || true)
    [ -z "$id" ] || printf '%d\n' "$id"
}

start_display
start_window_manager
start_pulse
start_accessibility_bus

due=$(($(date +%s) + LEAD))
printf '%s\r\n' 1 "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
    'Water the plants' alarm.wav 0 -1 0 0 1 >"$WORK/list.txt"
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 15 "the program's application appearing on the accessibility bus" atspi ready "$BELVANE_PID"

note "File > Open: the file dialog, titled and over the main window"
press "menu item" "Open..."
DIALOG=$(wait_for_window Open 10)
[ "$(transient_for "$DIALOG")" = "$MAIN" ] || fail "the file dialog is transient for \"$(transient_for "$DIALOG")\", not the main window $MAIN"
send_keys "$DIALOG" Escape
wait_until 10 "the file dialog closing on Esc" _has_no_window Open

note "Logs: the log viewer"
press "push button" "Logs"
wait_for_window "Alert Logs" 10 >/dev/null
press "push button" "Close Logs"
wait_until 10 "the log viewer closing" _has_no_window "Alert Logs"

[ "$(date +%s)" -lt "$due" ] || fail "the alarm's second passed before the window was pressed; nothing is left to test"
note "Stop Alarm: the prompt"
wait_until $((due - $(date +%s) + 10)) "the alarm ringing (Stop Alarm enabled)" atspi enabled "$BELVANE_PID" "push button" "Stop Alarm"
press "push button" "Stop Alarm"
wait_for_window "Alarm Message" 10 >/dev/null
press "push button" "End Reminder"
wait_until 10 "the prompt closing" _has_no_window "Alarm Message"
is_running "$BELVANE_PID" || fail "the program ended"
