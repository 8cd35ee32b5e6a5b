#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and the ways out: the window maps titled "Belvane", with a fixed size, a minimise box and
# no maximise box; Esc and Enter leave it open; the close box, Ctrl+X and File > Exit each end the
# program with exit status 0, at once when nothing is unsaved.
source "$(dirname "$0")/lib.sh" "${1:-}"

# Whether a process shows more than one window: its main window and a popup.
has_popup()
{
    [ "$(windows_of "$1" | grep -c .)" -ge 2 ]
}

start_display

start_belvane
window=$(wait_for_window Belvane 10)
[ "$(window_pid "$window")" = "$BELVANE_PID" ] || fail "the window titled Belvane is not the program's (pid $BELVANE_PID)"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
min=$(sed -n 's/.*program specified minimum size: //p' <<<"$hints")
max=$(sed -n 's/.*program specified maximum size: //p' <<<"$hints")
[ -n "$min" ] && [ "$min" = "$max" ] || fail "the window's size is not fixed (minimum: ${min:-none}, maximum: ${max:-none})"
# _MOTIF_WM_HINTS = flags, functions, decorations, ...
read -r functions decorations < <(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\), *\([^,]*\),.*/\1 \2/p')
[ -n "${functions:-}" ] || fail "the window carries no window-manager hints for its buttons"
((functions & 0x08)) || fail "the window cannot be minimised (functions $functions)"
((decorations & 0x20)) || fail "the window has no minimise box (decorations $decorations)"
((functions & 0x10)) && fail "the window can be maximised (functions $functions)"
((decorations & 0x40)) && fail "the window has a maximise box (decorations $decorations)"
note "the window maps with a fixed size of $min, a minimise box and no maximise box"

lock=$HOME/.cache/belvane/'BELVANE_PROGRAM_TIMER_ISH!!!'@$(hostname)
[ -f "$lock" ] || fail "no lock file at $lock"
[ "$(stat -c %a "$lock")" = 600 ] || fail "the lock file is readable by others: mode $(stat -c %a "$lock")"

send_keys "$window" Escape Return
sleep 0.5
is_running "$BELVANE_PID" || fail "Esc or Enter ended the program"
[ "$(window_count Belvane)" = 1 ] || fail "Esc or Enter closed the window"
note "Esc and Enter leave the window open"

# Enter pressed Add, the default button, so the list holds an unsaved alarm: the close box asks
# first, and Discard ends the program.
close_window "$window"
wait_until 5 "the close box asking about the alarm Enter added" has_popup "$BELVANE_PID"
send_keys "$(windows_of "$BELVANE_PID" | grep -vx "$window" | head -n 1)" alt+d
wait_for_exit "$BELVANE_PID" 3 "the program after its close box"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the close box"
note "the close box ends the program"

start_belvane
window=$(wait_for_window Belvane 10)
send_keys "$window" ctrl+x
wait_for_exit "$BELVANE_PID" 3 "the program after Ctrl+X"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Ctrl+X"
note "Ctrl+X ends the program"

start_belvane
window=$(wait_for_window Belvane 10)
send_keys "$window" alt+f
wait_until 5 "the File menu opening on Alt+F" has_popup "$BELVANE_PID"
xdotool key x
wait_for_exit "$BELVANE_PID" 3 "the program after File > Exit"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after File > Exit"
note "File > Exit ends the program"
