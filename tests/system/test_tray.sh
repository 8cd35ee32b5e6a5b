#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon on a real desktop (openbox and trayer under Xvfb): minimising hides the window behind
# one docked icon, a click on the icon brings the window back, the icon's menu opens the About box
# over the hidden window and ends the program. With no tray, minimising minimises; a tray that goes
# away while the window is hidden gives the window back to the taskbar.
source "$(dirname "$0")/lib.sh" "$1"

for tool in openbox trayer xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

# Minimising is the window manager's work: without one, nothing answers xdotool's request.
start_window_manager()
{
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    track $!
    wait_until 10 "openbox managing the screen" _wm_running
}
_wm_running()
{
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The trayer started last, so that the test can take the tray away again.
start_tray_host()
{
    start_tray
    TRAY_PID=${STARTED_PIDS[${#STARTED_PIDS[@]} - 1]}
}

# The program's windows that trayer has docked and shows.
docked_icons()
{
    tray_icons_of "$BELVANE_PID"
}
icon_count()
{
    docked_icons | grep -c . || true
}

is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ] && [ -z "$(wm_state "$MAIN")" ]
}
is_minimised()
{
    [ "$(wm_state "$MAIN")" = Iconic ]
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
    [ "$(icon_count)" -eq "$1" ]
}
has_popup()
{
    [ "$(xdotool search --onlyvisible --pid "$BELVANE_PID" 2>/dev/null | grep -c . || true)" -gt "$1" ]
}
about_gone()
{
    [ "$(window_count "About Belvane")" -eq 0 ]
}

minimise()
{
    xdotool windowminimize "$MAIN"
}

# Opens the icon's menu with a right click; waits until the popup is mapped.
open_tray_menu()
{
    local icon before
    icon=$(settled_tray_icon "$BELVANE_PID")
    before=$(xdotool search --onlyvisible --pid "$BELVANE_PID" 2>/dev/null | grep -c . || true)
    xdotool mousemove --window "$icon" 11 11 click 3
    wait_until 10 "the tray menu opening" has_popup "$before"
}

start_display
start_window_manager
start_belvane
MAIN=$(wait_for_window Belvane 15)

note "no tray: minimising minimises the window"
minimise
wait_until 10 "the window being minimised (WM_STATE Iconic)" is_minimised
is_running "$BELVANE_PID" || fail "the program ended when minimised without a tray"
[ "$(icon_count)" -eq 0 ] || fail "an icon was docked with no tray"

note "a tray that appears later is used from the next minimise on"
start_tray_host
xdotool windowactivate "$MAIN"
wait_until 10 "the window being restored from the taskbar" is_shown
minimise
wait_until 10 "the window being hidden (unmapped, withdrawn)" is_hidden
wait_until 10 "one icon being docked in the tray" has_icons 1
sleep 0.5
[ "$(icon_count)" -eq 1 ] || fail "$(icon_count) icons docked instead of one"
is_running "$BELVANE_PID" || fail "the program ended when hidden behind the icon"

note "a left click on the icon brings the window back and removes the icon"
xdotool mousemove --window "$(docked_icons | head -n 1)" 11 11 click 1
wait_until 10 "the window being shown again" is_shown
wait_until 10 "the restored window becoming the active window" is_active
wait_until 10 "the icon being removed" has_icons 0

note "the icon's menu opens the About box while the window stays hidden"
minimise
wait_until 10 "the window being hidden again" is_hidden
wait_until 10 "the icon being docked again" has_icons 1
open_tray_menu
xdotool key b
ABOUT=$(wait_for_window "About Belvane" 10)
is_hidden || fail "the About box brought the hidden window back"
send_keys "$ABOUT" Return
wait_until 10 "the About box closing" about_gone
sleep 0.5
is_hidden || fail "closing the About box brought the hidden window back"
[ "$(icon_count)" -eq 1 ] || fail "the icon did not stay while the window is hidden"

note "a tray that goes away gives the hidden window back to the taskbar, minimised"
kill -TERM "$TRAY_PID"
wait_until 15 "the window coming back minimised once the tray is gone" is_minimised
is_running "$BELVANE_PID" || fail "the program ended with the tray"

note "Exit in the icon's menu ends the program"
start_tray_host
xdotool windowactivate "$MAIN"
wait_until 10 "the window being restored from the taskbar" is_shown
minimise
wait_until 10 "the window being hidden" is_hidden
wait_until 10 "the icon being docked" has_icons 1
open_tray_menu
xdotool key e
wait_for_exit "$BELVANE_PID" 10 "the program, after Exit in the tray menu"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"

note "passed"
