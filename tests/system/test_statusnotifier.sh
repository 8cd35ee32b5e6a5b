#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray of current panels, a StatusNotifier host on the session bus (status-notifier-watcher and
# gtk-sni-tray-standalone under Xvfb): a host that comes up after the program started is used from the
# next minimise; the item registers, its Activate brings the window back and removes it, and its menu
# offers the tray menu's entries, whose Exit ends the program.
source "$(dirname "$0")/lib.sh" "$1"

for tool in dbus-daemon status-notifier-watcher gtk-sni-tray-standalone xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
# Debian's python3, which python3-dbus installs into (a python3 earlier on PATH may lack it).
PYTHON_DBUS=/usr/bin/python3
[ -x "$PYTHON_DBUS" ] || PYTHON_DBUS=python3
"$PYTHON_DBUS" -c 'import dbus' 2>/dev/null || fail "python3-dbus is not installed (bash tools/deps.sh test installs it)"

sni()
{
    "$PYTHON_DBUS" "$SYSTEM_DIR/sni.py" "$@"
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
has_item()
{
    ITEM=$(sni item-of "$BELVANE_PID" 2>/dev/null) && [ -n "$ITEM" ]
}
has_no_item()
{
    ! sni item-of "$BELVANE_PID" >/dev/null 2>&1
}
about_shown()
{
    [ "$(window_count "About Belvane")" -eq 1 ]
}

start_display
start_window_manager
# A private session bus, as a desktop session has one.
: >"$WORK/bus-address"
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" \
    --print-address=3 3>"$WORK/bus-address"
wait_until 10 "the session bus starting" test -s "$WORK/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")

start_belvane
MAIN=$(wait_for_window Belvane 15)

note "no tray yet: minimising minimises the window"
xdotool windowminimize "$MAIN"
wait_until 10 "the window being minimised (WM_STATE Iconic)" is_minimised

note "a StatusNotifier host that comes up later is used from the next minimise"
spawn "$WORK/watcher.log" status-notifier-watcher
wait_until 10 "the StatusNotifier watcher taking its bus name" sni items
spawn "$WORK/host.log" gtk-sni-tray-standalone --top --size 30
wait_until 15 "the tray registering as a StatusNotifier host" sni host-ready
xdotool windowactivate "$MAIN"
wait_until 10 "the window being restored from the taskbar" is_shown
xdotool windowminimize "$MAIN"
wait_until 10 "the window being hidden (unmapped, withdrawn)" is_hidden
wait_until 10 "the program's item registering with the watcher" has_item
[ "$(sni prop "$ITEM" ToolTip | grep -c Belvane)" -ge 1 ] || [ "$(sni prop "$ITEM" Title)" = Belvane ] ||
    fail "the item carries neither the title nor the tip Belvane"

note "the item's menu offers the tray menu's entries"
labels=$(sni menu "$ITEM" | tr '\n' '|')
[ "$labels" = "_Restore|_View Logs|A_bout|_Exit|" ] || fail "the item's menu offers $labels"

note "Activate brings the window back and removes the item"
sni activate "$ITEM"
wait_until 10 "the window being shown again" is_shown
wait_until 10 "the item being removed" has_no_item

note "About from the item's menu opens over the hidden window"
xdotool windowminimize "$MAIN"
wait_until 10 "the window being hidden again" is_hidden
wait_until 10 "the item registering again" has_item
sni click "$ITEM" "A_bout"
ABOUT=$(wait_for_window "About Belvane" 10)
is_hidden || fail "the About box brought the hidden window back"
send_keys "$ABOUT" Return
wait_until 10 "the About box closing" eval '! about_shown'
is_hidden || fail "closing the About box brought the hidden window back"

note "Exit from the item's menu ends the program"
sni click "$ITEM" "_Exit"
wait_for_exit "$BELVANE_PID" 10 "the program, after Exit in the item's menu"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"

note "passed"
