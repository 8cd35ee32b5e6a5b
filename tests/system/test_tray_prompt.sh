#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A prompt that opens while the window is hidden in an XEmbed tray (openbox and trayer under Xvfb)
# does not hold the icon's clicks back: a left click brings the window back with the prompt in front
# of it, and the icon's menu opened by a right click restores it the same way.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox trayer xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

# From the start to the alarm's second: the window must be up and hidden in the tray by then.
LEAD=10

is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ] && [ -z "$(wm_state "$MAIN")" ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ] && [ "$(wm_state "$MAIN")" = Normal ]
}
has_icons()
{
    [ "$(tray_icons_of "$BELVANE_PID" | grep -c . || true)" -eq "$1" ]
}
# The window manager's stacking order, bottom first.
stacking()
{
    xprop -root -notype _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | while read -r id; do
        printf '%d\n' "$id"
    done
}
# The prompt is the active window and stacked above the main window.
prompt_in_front()
{
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$PROMPT" ] || return 1
    stacking | awk -v main="$MAIN" -v prompt="$PROMPT" \
        '$1 == main { m = NR } $1 == prompt { p = NR } END { exit !(m && p && p > m) }'
}
hide_in_tray()
{
    xdotool windowminimize "$MAIN"
    wait_until 10 "the window being hidden when minimised" is_hidden
    wait_until 10 "one icon being docked in the tray" has_icons 1
}
icon()
{
    settled_tray_icon "$BELVANE_PID"
}
brought_back()
{
    wait_until 10 "the window coming back $1" is_shown
    wait_until 10 "the prompt being in front of the window $1" prompt_in_front
    wait_until 10 "the icon being removed $1" has_icons 0
}

start_display
start_window_manager
start_tray

due=$(($(date +%s) + LEAD))
printf '%s\r\n' 1 "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
    'Water the plants' alarm.wav 0 -1 1 0 1 >"$WORK/list.txt"
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
hide_in_tray
[ "$(date +%s)" -lt "$due" ] || fail "the window was hidden only at the alarm's second; nothing is left to test"

PROMPT=$(wait_for_window "Auto Alert Message" $((due - $(date +%s) + 10)))
[ "$(window_pid "$PROMPT")" = "$BELVANE_PID" ] || fail "the prompt is not the program's window"
is_hidden || fail "the prompt brought the hidden window back"
note "the prompt opened with the window hidden in the tray"

icon_id=$(icon)
xdotool mousemove --window "$icon_id" 11 11 click 1
brought_back "on a left click on the icon"
note "a left click on the icon brought the window back with the prompt in front"

hide_in_tray
shown=$(windows_of "$BELVANE_PID" | grep -c . || true)
icon_id=$(icon)
xdotool mousemove --window "$icon_id" 11 11 click 3
wait_until 10 "the icon's menu opening on a right click" test "$(windows_of "$BELVANE_PID" | grep -c . || true)" -gt "$shown"
xdotool key r
brought_back "on Restore in the icon's menu"
note "Restore in the icon's menu brought the window back with the prompt in front"

# The prompt is still the one that was open, and answers as ever.
send_keys "$PROMPT" Escape
wait_until 5 "the prompt closing on Esc" _has_no_window "Auto Alert Message"
is_running "$BELVANE_PID" || fail "the program ended"
note "passed"
