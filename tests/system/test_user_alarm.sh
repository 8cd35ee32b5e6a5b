#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user's day with the installed program (cmake --install into a private prefix) on a desktop with a
# window manager, a tray and a PulseAudio null sink, driven by keyboard and mouse only: read the clock,
# type a one-time alarm a few seconds ahead with a message and Auto Alert, Add it, Save As the list,
# hide the window in the tray; at the alarm's second the prompt "Auto Alert Message" shows the message
# while the window stays hidden, Belvane's own installed tone reaches the sink; a click on End
# Reminder silences it, a click on the tray icon brings the window back, Save writes the list without
# the rung alarm and Save Logs writes the entry.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox trayer pactl parecord sox xprop xwininfo cmake; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

# The lead from the clock's reading to the alarm: typing, Add, Save As and hiding in the tray must fit
# in it, also on a loaded machine.
LEAD=15
MESSAGE='Take the pills, then call Ana (room 4)'

# Files a process has open, by path.
open_files()
{
    local fd
    for fd in /proc/"$1"/fd/*; do
        readlink "$fd" 2>/dev/null || true
    done
}
has_open()
{
    open_files "$1" | grep -qxF -- "$2"
}

is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ] && [ -z "$(wm_state "$MAIN")" ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ] && [ "$(wm_state "$MAIN")" = Normal ]
}
is_active()
{
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$MAIN" ]
}
has_icons()
{
    [ "$(tray_icons_of "$BELVANE_PID" | grep -c . || true)" -eq "$1" ]
}
# Whether a file holds exactly these bytes.
file_is()
{
    [ -f "$1" ] && cmp -s "$1" <(printf '%s' "$2")
}
# Clicks a point of a window given in fractions of its width and height.
click_at()
{
    local window=$1 fx=$2 fy=$3 WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove --window "$window" "$(awk -v w="$WIDTH" -v f="$fx" 'BEGIN { printf "%d", w * f }')" \
        "$(awk -v h="$HEIGHT" -v f="$fy" 'BEGIN { printf "%d", h * f }')" click 1
}

start_display
start_window_manager
start_tray
start_pulse
install_belvane
# The working folder holds no alarm.wav: the default sound must be found beside the installed program.
[ ! -e "$WORK/alarm.wav" ] || fail "the working folder holds an alarm.wav"
TONE=$INSTALL_PREFIX/share/belvane/alarm.wav
[ -s "$TONE" ] || fail "cmake --install put no tone at $TONE"

start_belvane
MAIN=$(wait_for_window Belvane 15)
[ "$(window_pid "$MAIN")" = "$BELVANE_PID" ] || fail "the window titled Belvane is not the installed program's"

# The clock: from the first control ("Once"), Tab reaches the clock's date box, then its time box.
# The date is read again after the time, so that a reading across midnight is taken again.
date_pattern='[0-9]{2}/[0-9]{2}/[0-9]{4}'
time_pattern='(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] [AP]M'
send_keys "$MAIN" Tab
for _ in 1 2 3; do
    clock_date=$(copy_text "$date_pattern" "the clock's date")
    xdotool key Tab
    clock_time=$(copy_text "$time_pattern" "the clock's time")
    xdotool key shift+Tab
    [ "$(copy_text "$date_pattern" "the clock's date")" = "$clock_date" ] && break
done
shown=$(date -d "$clock_date $clock_time" +%s) || fail "the clock shows a date and time that date(1) cannot read"
now=$(date +%s)
[ $((shown - now)) -le 2 ] && [ $((now - shown)) -le 3 ] || fail "the clock shows $clock_date $clock_time, not the local time"
due=$((shown + LEAD))
due_date=$(LC_ALL=C date -d "@$due" +%m/%d/%Y)
due_time=$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')
note "the clock shows $clock_date $clock_time; setting an alarm for $due_date $due_time"

# Two tabs on from the clock's date: the form's date box, then its time box; past Add, the sound box
# and "..." the message box. Auto Aler&t and &Add by their mnemonics.
xdotool key Tab Tab ctrl+a
xdotool type --delay 20 "$due_date"
xdotool key Tab ctrl+a
xdotool type --delay 20 "$due_time"
xdotool key Tab Tab Tab Tab
xdotool type --delay 20 "$MESSAGE"
[ "$(copy_text '.+' "the message box")" = "$MESSAGE" ] || fail "the message did not land in the message box"
xdotool key alt+t alt+a

# The row: Save As writes the list.
send_keys "$MAIN" ctrl+shift+s
answer_file_dialog "Save As" "$WORK/alarms.txt"
printf -v expected '1\r\n%s\r\n%s\r\n%s\r\nalarm.wav\r\n0\r\n-1\r\n1\r\n0\r\n1\r\n' "$due_date" "$due_time" "$MESSAGE"
wait_until 5 "Save As writing the list with the new alarm to alarms.txt" file_is "$WORK/alarms.txt" "$expected"
note "Add made the row: once, $due_date $due_time, the message, alarm.wav, Auto Alert on"

# Into the tray before the alarm's second.
xdotool windowminimize "$MAIN"
wait_until 10 "the window being hidden when minimised" is_hidden
wait_until 10 "one icon being docked in the tray" has_icons 1
[ "$(date +%s)" -lt "$due" ] || fail "the steps before the alarm took until its second ($LEAD s); nothing is left to test"
note "hidden in the tray $((due - $(date +%s))) s before the alarm"

start_recording "$WORK/ringing.wav"
PROMPT=$(wait_for_window "Auto Alert Message" $((due - $(date +%s) + 10)))
shown_at=$(date +%s)
[ "$shown_at" -ge "$due" ] || fail "the prompt appeared at $(date -d "@$shown_at" +%T), before the alarm's second $due_time"
[ "$shown_at" -le $((due + 3)) ] || fail "the prompt appeared $((shown_at - due)) s after the alarm's second"
[ "$(window_pid "$PROMPT")" = "$BELVANE_PID" ] || fail "the prompt is not the program's window"
is_hidden || fail "the prompt brought the hidden window back"
note "the prompt appeared at $(date -d "@$shown_at" +%T) with the window still hidden"

wait_until 5 "the ringing program having the installed tone $TONE open" has_open "$BELVANE_PID" "$TONE"
sleep 2
stop_recording
has_sound "$WORK/ringing.wav" || fail "no sound reached the null sink while the alarm rang (RMS $(sound_rms "$WORK/ringing.wav"))"
note "Belvane's installed tone reached the sink (RMS $(sound_rms "$WORK/ringing.wav"))"

# The prompt's text box follows its two buttons in the tab order.
send_keys "$PROMPT" Tab Tab
[ "$(copy_text '.+' "the prompt's text")" = "$MESSAGE" ] || fail "the prompt does not show the message \"$MESSAGE\""
note "the prompt shows the message"

# End Reminder, the prompt's second button, by a click (template 141: 130,77 74x14 of 258x98 units).
click_at "$PROMPT" "$(awk 'BEGIN { print (130 + 37) / 258 }')" "$(awk 'BEGIN { print (77 + 7) / 98 }')"
wait_until 5 "the prompt closing on a click on End Reminder" _has_no_window "Auto Alert Message"
ended_at=$(date +%s)
sleep 0.5
start_recording "$WORK/ended.wav"
sleep 1.5
stop_recording
has_sound "$WORK/ended.wav" && fail "the sound went on after End Reminder (RMS $(sound_rms "$WORK/ended.wav"))"
note "End Reminder silenced the alarm"

# Back from the tray by a click on the icon.
icon=$(settled_tray_icon "$BELVANE_PID")
xdotool mousemove --window "$icon" 11 11 click 1
wait_until 10 "the window coming back on a click on the tray icon" is_shown
wait_until 10 "the restored window becoming the active window" is_active
wait_until 10 "the tray icon being removed once the window is back" has_icons 0
note "a click on the tray icon brought the window back"

# The one-time alarm left the list: Save (the file is chosen, so no dialog) writes a count of 0.
send_keys "$MAIN" ctrl+s
wait_until 5 "Save writing the emptied list (count 0) to alarms.txt" file_is "$WORK/alarms.txt" $'0\r\n'
[ "$(window_count "Save As")" = 0 ] || fail "Save asked for a name although the list has one"
note "the rung one-time alarm is gone from the list"

# Save Logs: no log file yet, so it asks for one.
send_keys "$MAIN" ctrl+l
answer_file_dialog "Save Logs As" "$WORK/logs.txt"
wait_until 5 "Save Logs writing logs.txt" test -s "$WORK/logs.txt"
log=$(cat "$WORK/logs.txt")
grep -Eqx "$date_pattern at $time_pattern : .*" <<<"$log" || fail "the log file holds \"$log\", not one entry"
[ "${log#* : }" = "$MESSAGE" ] || fail "the log entry's message is \"${log#* : }\", not \"$MESSAGE\""
stamp=$(date -d "$(sed 's/ at / /' <<<"${log%% : *}")" +%s) || fail "date(1) cannot read the log entry's stamp"
[ "$stamp" -ge "$due" ] && [ "$stamp" -le $((ended_at + 1)) ] \
    || fail "the log entry is stamped ${log%% : *}, not between the alarm's second and End Reminder"
[ "$(tail -c 2 "$WORK/logs.txt" | od -An -c | tr -d ' ')" != '\r\n' ] || fail "the log file ends with a line break"
note "Save Logs wrote: $log"

is_running "$BELVANE_PID" || fail "the program ended"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the program after Ctrl+X"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
note "passed"
