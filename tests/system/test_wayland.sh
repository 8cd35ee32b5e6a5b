#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A Wayland session (weston with XWayland, inside Xvfb for its input) where the user chose no Qt
# platform: the program runs through XWayland, shows its window there, hides it behind one icon in
# an XEmbed tray when the desktop minimises it, and a click on the icon brings it back. With
# QT_QPA_PLATFORM=wayland it runs as a Wayland client whose StatusNotifier icon is there from the
# start, with the tray menu's entries.
source "$(dirname "$0")/lib.sh" "$1"

for tool in weston weston-debug Xwayland trayer xwininfo dbus-daemon status-notifier-watcher gtk-sni-tray-standalone; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
[ -n "$(find /usr/lib -name libqwayland-generic.so -print -quit 2>/dev/null)" ] ||
    fail "Qt's Wayland plugin is not installed (qt6-wayland; bash tools/deps.sh test installs it)"

# Weston's X window manager offers no minimise, so the test does what a desktop's does: the window
# manager's hidden state, then WM_STATE Iconic.
iconify()
{
    python3 - "$1" <<'PY' || fail "could not mark window $1 minimised"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1], 0)
hidden = (ctypes.c_ulong * 1)(x.XInternAtom(display, b"_NET_WM_STATE_HIDDEN", 0))
x.XChangeProperty(display, window, x.XInternAtom(display, b"_NET_WM_STATE", 0), 4, 32, 0,
                  ctypes.cast(hidden, ctypes.c_void_p), 1)
wm_state = x.XInternAtom(display, b"WM_STATE", 0)
iconic = (ctypes.c_long * 2)(3, 0)
x.XChangeProperty(display, window, wm_state, wm_state, 32, 0, ctypes.cast(iconic, ctypes.c_void_p), 2)
x.XFlush(display)
x.XCloseDisplay(display)
PY
}
xwayland_display()
{
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston-log.txt" | head -n 1
}
has_xwayland()
{
    [ -n "$(xwayland_display)" ]
}
is_hidden()
{
    [ "$(map_state "$MAIN")" = IsUnMapped ]
}
is_shown()
{
    [ "$(map_state "$MAIN")" = IsViewable ]
}
PYTHON_DBUS=/usr/bin/python3
[ -x "$PYTHON_DBUS" ] || PYTHON_DBUS=python3
sni()
{
    "$PYTHON_DBUS" "$SYSTEM_DIR/sni.py" "$@"
}
has_item()
{
    ITEM=$(sni item-of "$BELVANE_PID" 2>/dev/null) && [ -n "$ITEM" ]
}
# A top-level Wayland surface titled Belvane, as weston lists them.
has_wayland_window()
{
    weston-debug scene-graph 2>/dev/null | grep -q "top-level window 'Belvane'"
}
has_icons()
{
    [ "$(tray_icons_of "$BELVANE_PID" | grep -c . || true)" -eq "$1" ]
}

start_display
spawn "$WORK/weston.log" weston --backend=x11-backend.so --xwayland --socket=belvane-wayland --no-config \
    --debug --use-pixman --log="$WORK/weston-log.txt"
wait_until 20 "weston starting XWayland" has_xwayland
# The session as a Wayland desktop gives it to its programs.
export DISPLAY=$(xwayland_display) WAYLAND_DISPLAY=belvane-wayland XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
wait_until 20 "XWayland $DISPLAY accepting clients" xdotool getdisplaygeometry >/dev/null 2>&1
start_tray

note "no platform chosen: the window comes up through XWayland"
start_belvane
MAIN=$(wait_for_window Belvane 20)
[ "$(window_pid "$MAIN")" = "$BELVANE_PID" ] || fail "the XWayland window titled Belvane is not the program's"

note "minimised by the desktop, the window hides behind one tray icon"
iconify "$MAIN"
wait_until 10 "the window being hidden" is_hidden
wait_until 10 "one icon being docked in the tray" has_icons 1
is_running "$BELVANE_PID" || fail "the program ended when hidden behind the icon"

note "a click on the icon brings the window back and removes the icon"
icon=$(settled_tray_icon "$BELVANE_PID")
xdotool mousemove --window "$icon" 11 11 click 1
wait_until 10 "the window being shown again" is_shown
wait_until 10 "the icon being removed" has_icons 0
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 10 "the program, after Ctrl+X"

note "QT_QPA_PLATFORM=wayland: a Wayland window, and its StatusNotifier icon from the start"
: >"$WORK/bus-address"
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus" \
    --print-address=3 3>"$WORK/bus-address"
wait_until 10 "the session bus starting" test -s "$WORK/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")
spawn "$WORK/watcher.log" status-notifier-watcher
wait_until 10 "the StatusNotifier watcher taking its bus name" sni items
GDK_BACKEND=x11 spawn "$WORK/host.log" gtk-sni-tray-standalone --top --size 30
wait_until 15 "the tray registering as a StatusNotifier host" sni host-ready
QT_QPA_PLATFORM=wayland start_belvane
wait_until 20 "a Wayland window titled Belvane" has_wayland_window
[ -z "$(windows_of "$BELVANE_PID")" ] || fail "QT_QPA_PLATFORM=wayland still gave an X window"
wait_until 10 "the program's item registering with the watcher" has_item
labels=$(sni menu "$ITEM" | tr '\n' '|')
[ "$labels" = "_Restore|_View Logs|A_bout|_Exit|" ] || fail "the item's menu offers $labels"
sni activate "$ITEM"
sleep 0.5
is_running "$BELVANE_PID" || fail "the program ended on a click on its icon"
has_wayland_window || fail "the window went away on a click on its icon"
has_item || fail "the icon went away on a click on it: it is the way back to the window"
sni click "$ITEM" "_Exit"
wait_for_exit "$BELVANE_PID" 10 "the program, after Exit in the item's menu"

note "passed"
