#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An assistive tool on the accessibility bus does what the mouse can and no more, and hears what a
# sighted user sees: the reminder's prompt says its message; Save Logs reads greyed while the log is
# empty, its menu closed; the read-only boxes take no text; Home in the list with nothing marked
# marks the first row and a row picked through the table loads the form; every control is named by
# its label, not its value; and with the log viewer open, Logs, Clear and File > New are refused and
# change nothing.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in dbus-daemon dbus-send openbox xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh installs it)"
done

# The first alarm rings this many seconds after the start, once the program is on the bus.
LEAD=12

# Fails unless the tool's press on the control is refused (not offered, or the call fails).
refused()
{
    local role=$1 name=$2 status=0
    atspi press "$BELVANE_PID" "$role" "$name" >/dev/null 2>"$WORK/refusal.txt" || status=$?
    [ "$status" = 3 ] || fail "the $role \"$name\" was not refused under the log viewer (status $status)"
    note "the $role \"$name\" is refused: $(tr '\n' ' ' <"$WORK/refusal.txt")"
}
text_of()
{
    atspi text "$BELVANE_PID" text "$1"
}
has_text()
{
    [ "$(text_of "$1")" = "$2" ]
}
selected_rows_are()
{
    [ "$(atspi selected-rows "$BELVANE_PID" table Alarms)" = "$1" ]
}

start_display
start_window_manager
start_accessibility_bus

start=$(date +%s)
due=$((start + LEAD))
# The prompt's alarm, then two that do not ring while the test runs: a date long past, and a daily
# time an hour ago.
printf '%s\r\n' 3 \
    "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" 'Water the plants' \
    alarm.wav 0 -1 1 0 1 \
    01/02/2003 '09:00:00 PM' 'Feed the cat' alarm.wav 0 -1 0 1 5 \
    Daily "$(LC_ALL=C date -d "@$((start - 3600))" '+%I:%M:%S %p')" 'Stand up' alarm.wav 0 -2 0 0 1 \
    >"$WORK/list.txt"
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 15 "the program's application appearing on the accessibility bus" atspi ready "$BELVANE_PID"

note "Save Logs: greyed with the log empty, the File menu never opened"
! atspi enabled "$BELVANE_PID" "menu item" "Save Logs" || fail "Save Logs reads enabled with an empty log"
[ "$(atspi key "$BELVANE_PID" "menu item" New)" = Ctrl+N ] \
    || fail "New reports the key \"$(atspi key "$BELVANE_PID" "menu item" New)\", not Ctrl+N"

note "the prompt says its reminder"
[ "$(date +%s)" -lt "$due" ] || fail "the alarm's second passed before the program was on the bus; nothing is left to test"
wait_for_window "Auto Alert Message" $((due - $(date +%s) + 10)) >/dev/null
heard=$(atspi description "$BELVANE_PID" dialog "Auto Alert Message")
case "$heard" in
*"Water the plants"*"$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')"*) note "the prompt's description: $heard" ;;
*) fail "the prompt's description is \"$heard\"" ;;
esac
atspi press "$BELVANE_PID" "push button" "End Reminder" >/dev/null || fail "End Reminder could not be pressed"
wait_until 10 "the prompt closing" _has_no_window "Auto Alert Message"
wait_until 10 "Save Logs reading enabled once the log has an entry" atspi enabled "$BELVANE_PID" "menu item" "Save Logs"
[ "$(atspi key "$BELVANE_PID" "menu item" "Save Logs")" = Ctrl+L ] || fail "Save Logs reports no Ctrl+L"

note "the read-only boxes take no text"
for box in "Alarm Music File" Date Time; do
    atspi set-text "$BELVANE_PID" text "$box" /no/such/sound.wav >/dev/null 2>&1 || true
done
has_text "Alarm Music File" alarm.wav || fail "the sound file box shows \"$(text_of "Alarm Music File")\""
for box in Date Time; do
    [ "$(text_of "$box")" != /no/such/sound.wav ] || fail "the clock's $box box took a tool's text"
done

note "Home in the list with nothing marked marks the first row"
[ -z "$(atspi selected-rows "$BELVANE_PID" table Alarms)" ] || fail "a row is marked before any was picked"
atspi act "$BELVANE_PID" table Alarms SetFocus || fail "the list did not take the focus"
send_keys "$MAIN" Home
wait_until 10 "Home marking the first row" selected_rows_are 0
wait_until 10 "the first row's alarm in the form" has_text "Alarm Message" "Feed the cat"

note "a row picked through the table loads the form"
[ "$(atspi pick-row "$BELVANE_PID" table Alarms 1)" = True ] || fail "the list refused to pick row 1"
wait_until 10 "row 1's alarm in the form" has_text "Alarm Message" "Stand up"
selected_rows_are 1 || fail "the list marks rows \"$(atspi selected-rows "$BELVANE_PID" table Alarms)\", not 1"
atspi enabled "$BELVANE_PID" "push button" Remove || fail "Remove stayed grey after the row was picked"

note "every control is named by its label, not its value"
while IFS='|' read -r role name; do
    shown=$(atspi values "$BELVANE_PID" "$role" "$name") || fail "no $role named \"$name\""
    ! grep -Fxq -- "$name" <<<"$shown" || fail "the $role \"$name\" is named by its value"
done <<'EOF'
text|Date
text|Time
text|Date:
text|Time:
text|Alarm Music File
text|Alarm Message
combo box|Snooze interval
combo box|Kill Time
push button|Choose sound file
push button|Play
push button|Pause
push button|Stop
table|Alarms
EOF
# The weekday list, hidden in Daily mode, shows under Weekly.
atspi act "$BELVANE_PID" "radio button" Weekly Toggle || fail "Weekly could not be toggled"
wait_until 10 "the weekday list showing under Weekly" atspi values "$BELVANE_PID" "combo box" Weekday >/dev/null
! atspi values "$BELVANE_PID" "combo box" Weekday | grep -Fxq Weekday || fail "the weekday list is named by an entry"

note "under the log viewer: Logs, Clear and File > New are refused and change nothing"
before=$(windows_of "$BELVANE_PID")
atspi press "$BELVANE_PID" "push button" Logs >/dev/null || fail "Logs could not be pressed"
VIEWER=$(wait_for_window "Alert Logs" 10)
refused "push button" Logs
refused "push button" Clear
refused "menu item" New
# The program answers on its event loop: by this answer whatever a press started has run.
[ "$(atspi windows "$BELVANE_PID" dialog "Alert Logs")" = 1 ] || fail "a second log viewer opened"
[ "$(window_count "Alert Logs")" = 1 ] || fail "$(window_count "Alert Logs") log viewers are open"
opened=$(comm -13 <(sort <<<"$before") <(windows_of "$BELVANE_PID" | sort))
[ "$opened" = "$VIEWER" ] || fail "windows opened besides the log viewer: $opened"
[ "$(atspi rows "$BELVANE_PID" table Alarms)" = 2 ] || fail "the list lost its rows"
atspi press "$BELVANE_PID" "push button" "Close Logs" >/dev/null || fail "the viewer's Close Logs was refused"
wait_until 10 "the log viewer closing" _has_no_window "Alert Logs"
is_running "$BELVANE_PID" || fail "the program ended"
