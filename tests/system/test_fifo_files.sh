#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Named pipes that nobody writes, where a user may point the program: File > Open of a pipe shows
# its error box at once, and an alarm whose sound file is a pipe reports it and rings Belvane's own
# tone instead. Throughout, the window's clock goes on changing every second, and both pipes are
# still pipes afterwards.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox import pactl parecord sox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

mkfifo "$WORK/pipe.txt" "$WORK/pipe.wav"

# The window's pixels: only a repaint changes them, and the clock repaints every second.
window_pixels()
{
    import -window "$MAIN" "rgb:$1" 2>/dev/null || fail "could not capture the main window"
}
# Fails unless the window changes in each of three turns of 1.2 s.
clock_keeps_ticking()
{
    local what=$1 turn
    window_pixels "$WORK/before.rgb"
    for turn in 1 2 3; do
        sleep 1.2
        window_pixels "$WORK/after.rgb"
        cmp -s "$WORK/before.rgb" "$WORK/after.rgb" && fail "the clock stopped $what (turn $turn)"
        mv "$WORK/after.rgb" "$WORK/before.rgb"
    done
    note "the clock goes on ticking $what"
}
# Waits for the program's error box, then closes it with Enter.
dismiss_error_box()
{
    local what=$1 box
    wait_until 5 "an error box $what" _error_box
    box=$(_error_box)
    send_keys "$box" Return
    wait_until 5 "the error box closing on Enter" _no_error_box
    note "an error box came up $what"
}
_past()
{
    [ "$(date +%s)" -gt "$1" ]
}
_dialog_gone()
{
    ! windows_of "$BELVANE_PID" | grep -qx "$DIALOG"
}
# The program's error box (titled as the main window is), printed; fails when there is none.
_error_box()
{
    local id
    for id in $(windows_of "$BELVANE_PID"); do
        [ "$id" != "$MAIN" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Belvane ] && echo "$id" && return 0
    done
    return 1
}
_no_error_box()
{
    ! _error_box >/dev/null
}

start_display
start_window_manager
start_pulse
start_belvane
MAIN=$(wait_for_window Belvane 15)

# The error box follows the dialog at once, so the harness's wait for the dialog alone would race it.
send_keys "$MAIN" ctrl+o
DIALOG=$(wait_for_window Open 10)
send_keys "$DIALOG" ctrl+a
xdotool type --delay 5 -- "$WORK/pipe.txt"
xdotool key Return
wait_until 5 "the Open dialog closing on Enter" _dialog_gone
dismiss_error_box "on opening a pipe"
clock_keeps_ticking "after opening a pipe"

# A daily alarm a few seconds ahead whose sound file is the pipe; no prompt, no auto-kill.
due=$(($(date +%s) + 8))
due_time=$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')
printf '%s\r\n' 1 Daily "$due_time" 'Piped' "$WORK/pipe.wav" 0 -2 0 0 5 >"$WORK/list.txt"
send_keys "$MAIN" ctrl+o
answer_file_dialog Open "$WORK/list.txt"
[ "$(date +%s)" -lt "$due" ] || fail "opening the list took until the alarm's second; nothing is left to test"
note "an alarm at $due_time rings the pipe $WORK/pipe.wav"

wait_until 12 "the alarm's second" _past "$due"
dismiss_error_box "on ringing a pipe"
start_recording "$WORK/ringing.wav"
clock_keeps_ticking "while the alarm rings"
stop_recording
has_sound "$WORK/ringing.wav" || fail "nothing was heard while the alarm rang (RMS $(sound_rms "$WORK/ringing.wav"))"
note "Belvane's own tone rang instead (RMS $(sound_rms "$WORK/ringing.wav"))"

test -p "$WORK/pipe.txt" && test -p "$WORK/pipe.wav" || fail "a pipe was replaced"
is_running "$BELVANE_PID" || fail "the program ended"
