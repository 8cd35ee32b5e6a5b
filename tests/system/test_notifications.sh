#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real notification server (dunst on the test's session bus): an alarm without Auto Alert that
# rings while the window is hidden behind its tray icon shows a notification with its message and the
# Snooze and Stop Alarm actions; the Snooze chosen in the server's own menu silences the alarm and
# the notification goes. Shown on the desktop and not active, the ringing window asks for attention
# (_NET_WM_STATE_DEMANDS_ATTENTION); the mark goes when the ringing ends while the window stays
# inactive (Snooze pressed by an assistive tool), and the next alarm puts it on again.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in dbus-daemon dunst dunstctl pactl parecord sox xprop xmessage; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
# The longest answer to a press that a tool may wait for.
ANSWER_MS=1000

# dunst's context menu runs this in place of dmenu: it picks the Snooze line it is offered.
start_dunst()
{
    mkdir -p "$XDG_CONFIG_HOME/dunst"
    printf '#!/bin/sh\ntee -a "%s/menu.txt" | grep -m 1 Snooze\n' "$WORK" >"$WORK/pick-snooze"
    chmod +x "$WORK/pick-snooze"
    printf '[global]\n    dmenu = %s\n    show_indicators = no\n' "$WORK/pick-snooze" >"$XDG_CONFIG_HOME/dunst/dunstrc"
    spawn "$WORK/dunst.log" dunst -config "$XDG_CONFIG_HOME/dunst/dunstrc"
    wait_until 10 "dunst answering on the session bus" _dunst_ready
}
_dunst_ready()
{
    dunstctl is-paused >/dev/null
}

displayed()
{
    dunstctl count displayed 2>/dev/null || echo -1
}
shows()
{
    [ "$(displayed)" = "$1" ]
}
is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ]
}
demands_attention()
{
    xprop -id "$MAIN" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_DEMANDS_ATTENTION
}
no_attention()
{
    ! demands_attention
}
# An alarm file line set: date, time, message, sound, extra, repeat, alert, kill, minutes.
alarm_lines()
{
    local due=$1 message=$2
    printf '%s\r\n' "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
        "$message" "$WORK/alarm.wav" 0 -1 0 0 1
}
# Snooze pressed through the accessibility bus, as a screen reader presses it: the window is not
# activated, so the window manager leaves the mark to the program.
press_snooze()
{
    local ms
    wait_until 10 "Snooze being enabled by the ringing" atspi enabled "$BELVANE_PID" "push button" "Snooze"
    ms=$(atspi press "$BELVANE_PID" "push button" "Snooze") || fail "Snooze could not be pressed"
    [ "$ms" -lt "$ANSWER_MS" ] || fail "pressing Snooze was answered after $ms ms"
}

start_display
start_window_manager
start_tray
start_pulse
start_session_bus
start_accessibility_bus
start_dunst
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

# The first alarm rings while the window is hidden, the second and the third with the window shown.
first=$(($(date +%s) + 8))
second=$((first + 14))
third=$((second + 8))
{
    printf '3\r\n'
    alarm_lines "$first" 'Water the plants'
    alarm_lines "$second" 'Call the plumber'
    alarm_lines "$third" 'Feed the cat'
} >"$WORK/list.txt"
start_belvane "$WORK/list.txt"
MAIN=$(wait_for_window Belvane 15)
wait_until 15 "the program's application appearing on the accessibility bus" atspi ready "$BELVANE_PID"

xdotool windowminimize "$MAIN"
wait_until 10 "the window being hidden behind its icon" is_hidden
shows 0 || fail "a notification was shown before any alarm rang: $(dunstctl history)"

note "the first alarm rings at $(date -d "@$first" +%T) while the window is hidden"
wait_until 15 "a notification appearing when the hidden alarm rang" shows 1
now=$(date +%s)
[ "$now" -le $((first + 2)) ] || fail "the notification appeared $((now - first)) s after the alarm's second"
note "a notification appeared $((now - first)) s after the alarm's second"
start_recording "$WORK/ringing.wav"
sleep 2.5
stop_recording
has_sound "$WORK/ringing.wav" || fail "the alarm was not heard while its notification showed"

note "Snooze, chosen in the notification's menu"
dunstctl context
wait_until 10 "the notification going once Snooze was chosen" shows 0
grep -q 'Snooze' "$WORK/menu.txt" || fail "the notification offered no Snooze: $(cat "$WORK/menu.txt")"
grep -q 'Stop Alarm' "$WORK/menu.txt" || fail "the notification offered no Stop Alarm: $(cat "$WORK/menu.txt")"
sleep 0.5
start_recording "$WORK/snoozed.wav"
sleep 1.5
stop_recording
has_sound "$WORK/snoozed.wav" && fail "the alarm went on ringing after Snooze (RMS $(sound_rms "$WORK/snoozed.wav"))"
history=$(dunstctl history)
grep -q 'Water the plants' <<<"$history" || fail "the notification did not carry the message: $history"
grep -q 'Alarm ringing' <<<"$history" || fail "the notification's summary was not \"Alarm ringing\": $history"
is_hidden || fail "the window came back on Snooze"
note "Snooze silenced the alarm and withdrew its notification"

note "the window back on the desktop, another window active: the second alarm asks for attention"
icon=$(settled_tray_icon "$BELVANE_PID")
xdotool mousemove --window "$icon" 11 11 click 1
wait_until 10 "the window being shown again" is_shown
spawn "$WORK/xmessage.log" xmessage -name other -geometry +600+400 'another program'
xdotool windowactivate --sync "$(wait_for_window other 10)"
no_attention || fail "the window asked for attention before the second alarm rang"
[ "$(date +%s)" -lt "$second" ] || fail "the set-up took until the second alarm's second; nothing is left to test"
wait_until 15 "the window asking for attention when the second alarm rang" demands_attention
now=$(date +%s)
[ "$now" -le $((second + 2)) ] || fail "the window asked for attention $((now - second)) s after the alarm's second"
shows 0 || fail "a notification was shown while the window was on the desktop"
note "the window asked for attention; Snooze pressed by an assistive tool"
press_snooze
wait_until 5 "the mark going when Snooze ended the ringing" no_attention
[ "$(date +%s)" -lt "$third" ] || fail "the Snooze took until the third alarm's second; nothing is left to test"
[ "$(xdotool getactivewindow)" != "$MAIN" ] || fail "the window was activated, which takes the mark off by itself"
note "the mark went with the ringing; the third alarm asks for attention again"
wait_until 15 "the window asking for attention again when the third alarm rang" demands_attention
press_snooze
wait_until 5 "the mark going when Snooze ended the third ringing" no_attention
is_running "$BELVANE_PID" || fail "the program ended"
note "the mark came with the third ringing and went with it"
