#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A minimise that comes while the program cannot answer (stopped for 1.5 s, as a long command would
# hold it) still hides the window behind one tray icon once it runs again.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox trayer xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

hidden_with_one_icon()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ] && [ -z "$(wm_state "$MAIN")" ] \
        && [ "$(tray_icons_of "$BELVANE_PID" | grep -c .)" -eq 1 ]
}

_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ]
}

start_display
start_window_manager
start_tray
start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the window being shown" _shown

kill -STOP "$BELVANE_PID"
xdotool windowminimize "$MAIN"
sleep 1.5
kill -CONT "$BELVANE_PID"
wait_until 5 "the window hiding behind one tray icon after the program ran again" hidden_with_one_icon
is_running "$BELVANE_PID" || fail "the program ended"
note "a minimise while the program was stopped hid the window behind one tray icon"
