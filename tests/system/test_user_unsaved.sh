#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unsaved alarms are not thrown away by a key: with an alarm added and not saved, Ctrl+X typed in the
# message box asks "Save changes to the alarms?" instead of ending the program, and Cancel (Esc) keeps
# the alarm and the message box's text; once the list is saved, Ctrl+X ends the program at once.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh test installs it)"

# The program's windows other than the main window.
other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}

start_display
start_window_manager
start_belvane
MAIN=$(wait_for_window Belvane 15)

# From the first control ("Once"): the clock's two boxes, the form's date and time, Add, the sound
# box and "..." come before the message box. Enter there presses Add, the default button, and leaves
# the caret in the box; the form holds the clock's time at start, a second already past.
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ana"
[ "$(copy_text '.+' "the message box")" = "Call Ana" ] || fail "the message did not land in the message box"
xdotool key End Return
# Add hands the focus to the form's first field; the user tabs back to the message box.
for _ in $(seq 1 10); do
    xdotool key Tab
    python3 "$SYSTEM_DIR/x11.py" clipboard-clear || fail "could not empty the clipboard"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    [ "$(clipboard_text)" = "Call Ana" ] && break
done
[ "$(clipboard_text)" = "Call Ana" ] || fail "Tab never came back to the message box after Add"

xdotool key ctrl+x
wait_until 5 "the question showing after Ctrl+X with an unsaved alarm" has_other_window
QUESTION=$(other_windows | head -n 1)
[ "$(xdotool getwindowname "$QUESTION")" = Belvane ] || fail "the box after Ctrl+X is titled \"$(xdotool getwindowname "$QUESTION")\""
is_running "$BELVANE_PID" || fail "Ctrl+X ended the program with an unsaved alarm"
note "Ctrl+X with an unsaved alarm asks instead of ending the program"

send_keys "$QUESTION" Escape
wait_until 5 "the question closing on Esc (Cancel)" _shows_only "$BELVANE_PID" "$MAIN"
sleep 0.5
is_running "$BELVANE_PID" || fail "Cancel ended the program"
[ "$(copy_text '.+' "the message box after Cancel")" = "Call Ana" ] || fail "Ctrl+X cut the message box's text"

# Save has no file yet: Save As writes the kept alarm.
send_keys "$MAIN" ctrl+s
answer_file_dialog "Save As" "$WORK/alarms.txt"
wait_until 5 "Save writing alarms.txt" test -s "$WORK/alarms.txt"
[ "$(head -n 1 "$WORK/alarms.txt" | tr -d '\r')" = 1 ] || fail "the list saved after Cancel holds $(head -n 1 "$WORK/alarms.txt") alarms, not 1"
sed -n 4p "$WORK/alarms.txt" | tr -d '\r' | grep -qx "Call Ana" || fail "the saved alarm is not the one added: $(sed -n 4p "$WORK/alarms.txt")"
note "Cancel kept the alarm; Save wrote it"

send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 3 "the program after Ctrl+X with everything saved"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
note "with everything saved Ctrl+X ends the program at once"
note "passed"
