#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's session manager, spoken to over XSMP by a small manager of the test's own, reaches
# Qt's session path as a real one does. A checkpoint keeps the unsaved alarms in the recovery file
# but leaves them unsaved (Ctrl+X still asks); so does a shutdown that is then cancelled; Cancel in
# the question that a shutdown with interaction asks cancels the shutdown; Die ends the program
# without a question, its alarms kept. A Discard answers its own save-yourself's question only: a
# checkpoint's Discard holds neither for the shutdown and Die that follow (the copy the shutdown
# wrote stays) nor for a later SIGTERM (written), and a shutdown's Discard no longer holds once that
# shutdown is cancelled. With no place to keep them the manager hears that the save failed, and the
# program ends with status 1.
source "$(dirname "$0")/lib.sh" "${1:-}"

SM=${BELVANE_SESSION_MANAGER:-}
[ -x "$SM" ] || fail "no session manager built (BELVANE_SESSION_MANAGER; the build makes belvane_session_manager)"
for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
said()
{
    grep -qx -- "$1" "$WORK/sm.log"
}
# How often the manager heard a line.
said_count()
{
    grep -cx -- "$1" "$WORK/sm.log" || true
}
# Whether it heard the line at least this often (read anew each time wait_until tries).
said_times()
{
    [ "$(said_count "$1")" -ge "$2" ]
}
sm()
{
    echo "$1" >&7
}
RECOVERY=$HOME/.local/state/belvane/unsaved-alarms.txt

start_display
start_window_manager
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus"
wait_until 10 "the session bus listening" test -S "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus

mkfifo "$WORK/sm.fifo"
spawn "$WORK/sm.log" "$SM" "$WORK/sm.address" "$WORK/sm.fifo"
wait_until 10 "the session manager listening" said listening
exec 7>"$WORK/sm.fifo"
SESSION_MANAGER=$(cat "$WORK/sm.address")
export SESSION_MANAGER

start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "Belvane registering with the session manager" said registered

# An unsaved alarm: Enter in the message box adds the form's alarm.
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ana"
xdotool key Return
# The key goes through the X server, the manager's message through its own socket: the key first.
sleep 0.5

# A checkpoint: the session goes on.
sm checkpoint
wait_until 10 "Belvane answering the checkpoint" said "save-yourself-done success=1"
[ -f "$RECOVERY" ] || fail "the checkpoint kept no recovery file"
grep -q "Call Ana" "$RECOVERY" || fail "the recovery file does not hold the unsaved alarm"
[ "$(stat -c %a "$RECOVERY")" = 600 ] || fail "the recovery file is $(stat -c %a "$RECOVERY"), not 600"
send_keys "$MAIN" ctrl+x
wait_until 5 "Ctrl+X asking after the checkpoint" has_other_window
is_running "$BELVANE_PID" || fail "Ctrl+X after a checkpoint ended the program"
send_keys "$(other_windows | head -n 1)" Escape
wait_until 5 "the question closing on Esc (Cancel)" _shows_only "$BELVANE_PID" "$MAIN"
note "a checkpoint keeps a copy and leaves the alarm unsaved: Ctrl+X still asks"

# A shutdown without interaction, then cancelled: everything as it was.
sm shutdown
wait_until 10 "Belvane answering the shutdown" said_times "save-yourself-done success=1" 2
sm cancel
sleep 0.3
is_running "$BELVANE_PID" || fail "a cancelled shutdown ended the program"
[ -z "$(other_windows)" ] || fail "a shutdown without interaction showed a window"
send_keys "$MAIN" ctrl+x
wait_until 5 "Ctrl+X asking after a cancelled shutdown" has_other_window
send_keys "$(other_windows | head -n 1)" Escape
wait_until 5 "the question closing on Esc (Cancel)" _shows_only "$BELVANE_PID" "$MAIN"
note "a cancelled shutdown leaves the alarm unsaved"

# A shutdown that lets Belvane ask: Cancel cancels the shutdown, and the manager hears so.
sm shutdown-interact
wait_until 10 "Belvane asking the manager for its turn" said interact-request
wait_until 10 "the question at the shutdown" has_other_window
send_keys "$(other_windows | head -n 1)" Escape
wait_until 10 "the manager hearing that the shutdown is cancelled" said "interact-done cancel=1"
wait_until 10 "Belvane telling the manager the save failed" said "save-yourself-done success=0"
sm cancel
sleep 0.3
is_running "$BELVANE_PID" || fail "Cancel at the shutdown's question ended the program"
note "Cancel in the shutdown's question cancels the shutdown"

# The real end: a shutdown without interaction, then Die. No question; the alarm kept in one file.
sm shutdown
wait_until 10 "Belvane answering the last shutdown" said_times "save-yourself-done success=1" 3
sm die
wait_for_exit "$BELVANE_PID" 10 "Belvane after Die"
[ "$EXIT_STATUS" = 0 ] || fail "Belvane ended with status $EXIT_STATUS after Die"
grep -q "Call Ana" "$RECOVERY" || fail "the alarm is not in the recovery file after Die"
kept=$(find "$HOME/.local/state/belvane" "$XDG_RUNTIME_DIR" -name '*unsaved-alarms*' | wc -l)
[ "$kept" = 1 ] || fail "$kept recovery files after Die, not one"
grep -q "kept in $RECOVERY" "$WORK/belvane.1.log" || fail "stderr does not say where the alarms went"
note "Die ends the program at once, no question, the alarm kept"

# A Discard answers its own save-yourself's question and no later end's. Each run starts with no
# copy kept and adds one unsaved alarm, then the manager (or a signal) goes on as the step says.
discard_run()
{
    local message=$1
    rm -f "$HOME/.local/state/belvane"/*unsaved-alarms*
    start_belvane
    MAIN=$(wait_for_window Belvane 15)
    REGISTERED=$((REGISTERED + 1))
    wait_until 10 "Belvane registering with the session manager ($message)" said_times registered "$REGISTERED"
    send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "$message"
    xdotool key Return
    sleep 0.5
}
# The question of a save-yourself that lets Belvane ask, answered Discard (Alt+D).
discard_at()
{
    local asks
    asks=$(said_count interact-request)
    sm "$1"
    wait_until 10 "Belvane asking the manager for its turn ($1)" said_times interact-request $((asks + 1))
    wait_until 10 "the question at the $1" has_other_window
    send_keys "$(other_windows | head -n 1)" alt+d
    wait_until 10 "the question closing on Discard" _shows_only "$BELVANE_PID" "$MAIN"
}
kept_after()
{
    grep -q "$1" "$RECOVERY" 2>/dev/null || fail "$2 kept no recovery file with the alarm ($1)"
}
REGISTERED=1

# A checkpoint's Discard, then a shutdown and its Die: the copy the shutdown wrote stays.
discard_run "Call Cleo"
done_before=$(said_count "save-yourself-done success=1")
discard_at checkpoint-interact
wait_until 10 "Belvane answering the checkpoint" said_times "save-yourself-done success=1" $((done_before + 1))
[ ! -e "$RECOVERY" ] || fail "Discard at the checkpoint kept a copy"
sm shutdown
wait_until 10 "Belvane answering the shutdown" said_times "save-yourself-done success=1" $((done_before + 2))
kept_after "Call Cleo" "the shutdown after a checkpoint's Discard"
sm die
wait_for_exit "$BELVANE_PID" 10 "Belvane after Die"
[ "$EXIT_STATUS" = 0 ] || fail "Belvane ended with status $EXIT_STATUS after Die"
kept_after "Call Cleo" "Die after a checkpoint's Discard"
note "a checkpoint's Discard does not hold at the shutdown that follows: the copy it wrote stays after Die"

# A shutdown's Discard, the shutdown cancelled, then Die with no save-yourself before it: written.
discard_run "Call Dan"
done_before=$(said_count "save-yourself-done success=1")
discard_at shutdown-interact
wait_until 10 "Belvane answering the shutdown" said_times "save-yourself-done success=1" $((done_before + 1))
[ ! -e "$RECOVERY" ] || fail "Discard at the shutdown kept a copy"
sm cancel
sleep 0.3
sm die
wait_for_exit "$BELVANE_PID" 10 "Belvane after the cancelled shutdown's Die"
[ "$EXIT_STATUS" = 0 ] || fail "Belvane ended with status $EXIT_STATUS after Die"
kept_after "Call Dan" "Die after a cancelled shutdown's Discard"
note "once the shutdown is cancelled, its Discard no longer holds: a later Die keeps the alarms"

# A checkpoint's Discard, then SIGTERM: written.
discard_run "Call Eve"
done_before=$(said_count "save-yourself-done success=1")
discard_at checkpoint-interact
wait_until 10 "Belvane answering the checkpoint" said_times "save-yourself-done success=1" $((done_before + 1))
kill -TERM "$BELVANE_PID"
wait_for_exit "$BELVANE_PID" 10 "Belvane after SIGTERM"
[ "$EXIT_STATUS" = 0 ] || fail "Belvane ended with status $EXIT_STATUS after SIGTERM"
kept_after "Call Eve" "SIGTERM after a checkpoint's Discard"
note "a checkpoint's Discard does not hold for a later SIGTERM"

# No place for the alarms (the state folder a file, the runtime folder open to others, no alarm
# file): the manager is told the save failed, and Die ends the program with status 1.
rm -rf "$HOME/.local/state/belvane"
echo "not a folder" >"$HOME/.local/state/belvane"
chmod 0755 "$XDG_RUNTIME_DIR"
start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "the last copy registering with the session manager" said_times registered $((REGISTERED + 1))
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Call Ben"
xdotool key Return
sleep 0.5
sm shutdown
wait_until 10 "Belvane telling the manager it could not keep the alarms" \
    said_times "save-yourself-done success=0" 2
sm die
wait_for_exit "$BELVANE_PID" 10 "Belvane after Die with no place for its alarms"
chmod 0700 "$XDG_RUNTIME_DIR"
[ "$EXIT_STATUS" = 1 ] || fail "Die with the alarms kept nowhere ended with status $EXIT_STATUS, not 1"
note "no place for the alarms: the manager hears that the save failed, and the status is 1"
note "passed"
