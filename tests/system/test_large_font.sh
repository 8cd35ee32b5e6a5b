#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A large font (144 DPI) on a 1280x800 screen, with a window manager: the main window and its title
# bar stay on the screen (its controls scroll) and can be resized; the log viewer can be made
# larger, its text growing with it.
source "$(dirname "$0")/lib.sh" "${1:-}"

export QT_FONT_DPI=144
start_display
start_window_manager

# Absolute position and size of a window's client area, and its frame: "x y width height left right top bottom".
placement()
{
    local info extents
    info=$(xwininfo -id "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
    [ -n "$extents" ] || return 1
    read -r left right top bottom <<<"$extents"
    echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") $(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
        "$(sed -n 's/.*Width: *//p' <<<"$info") $(sed -n 's/.*Height: *//p' <<<"$info") $left $right $top $bottom"
}

# The client area and the title bar above it are on the screen (a window manager may leave a side
# border of a window nearly as wide as the screen just off it).
on_screen()
{
    local x y w h left right top bottom
    read -r x y w h left right top bottom < <(placement "$1") || return 1
    [ "$x" -ge 0 ] && [ "$((y - top))" -ge 0 ] && [ "$((x + w))" -le 1280 ] && [ "$((y + h))" -le 800 ]
}

size_limits()
{
    local hints
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    echo "$(sed -n 's/.*program specified minimum size: //p' <<<"$hints")/$(sed -n 's/.*program specified maximum size: //p' <<<"$hints")"
}

start_belvane
window=$(wait_for_window Belvane 10)
wait_until 5 "the window and its title bar fitting the 1280x800 screen (now: $(placement "$window"))" on_screen "$window"
limits=$(size_limits "$window")
[ "${limits%/*}" != "${limits#*/}" ] || fail "the window that does not fit whole cannot be resized ($limits)"
note "the window and its title bar fit the screen: $(placement "$window"), sizes $limits"

send_keys "$window" alt+l
viewer=$(wait_for_window "Alert Logs" 10)
wait_until 5 "the log viewer on the screen" on_screen "$viewer"
limits=$(size_limits "$viewer")
[ "${limits%/*}" != "${limits#*/}" ] || fail "the log viewer cannot be resized ($limits)"
read -r _ _ width height _ < <(placement "$viewer")
xdotool windowsize "$viewer" $((width + 200)) $((height + 100))
grown()
{
    local w h
    read -r _ _ w h _ < <(placement "$viewer") || return 1
    [ "$w" -ge $((width + 200)) ] && [ "$h" -ge $((height + 100)) ]
}
wait_until 5 "the log viewer growing to $((width + 200))x$((height + 100))" grown
note "the log viewer grew from ${width}x$height to $(placement "$viewer" | cut -d' ' -f3,4)"
send_keys "$viewer" Escape
wait_until 5 "the log viewer closing" test "$(window_count "Alert Logs")" = 0
