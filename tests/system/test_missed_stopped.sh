#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The process stopped (SIGSTOP) across two alarms for longer than the tick plays back, then SIGCONT:
# one notice names both with their due date and time, the clock goes on ticking while it is open,
# Save Logs writes one "Missed" entry for each, and Save writes the list without the one-time alarm.
# The stop itself lasts a second or two: meanwhile every clock of the program (libfaketime) moves on
# by 62 s more, as they all do for a process stopped that long, so the real clocks' readings and the
# real signals are what the program goes by.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh test installs it)"
export XDG_STATE_HOME=$HOME/.local/state
# What the stop adds to every clock, beyond the real seconds it lasts.
JUMP=62

T0=$(date +%s)
PILLS=$((T0 + 30))
WALK=$((T0 + 40))
{
    printf '2\r\n'
    once_alarm "$PILLS" 'Take the pills'
    daily_alarm "$WALK" 'Walk the dog'
} >"$WORK/list.txt"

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
start_belvane_faked all list.txt
MAIN=$(wait_for_window Belvane 15)
# Stopped once its clock has ticked (the first tick writes the record of the second it watched).
wait_until 5 "the first tick" test -f "$XDG_STATE_HOME/belvane/last-watched"
kill -STOP "$BELVANE_PID"
stopped=$(date +%s)
[ "$stopped" -lt $((PILLS - 5)) ] || fail "the window took until the first alarm's second; nothing is left to test"
echo "+$JUMP" >"$WORK/faketime"
sleep 1
kill -CONT "$BELVANE_PID"
note "stopped at $(date -d "@$stopped" +%T) for $(($(date +%s) - stopped + JUMP)) s as the program's clocks tell, alarms at $(time_of "$PILLS") and $(time_of "$WALK")"

wait_until 10 "a notice of the missed alarms after SIGCONT" has_other_window
NOTICE=$(other_windows | head -n 1)
[ "$(other_windows | grep -c .)" = 1 ] || fail "SIGCONT brought $(other_windows | grep -c .) boxes, not one notice"
# A click in the notice's text gives it the focus, so that it can be selected and copied.
xdotool windowactivate --sync "$NOTICE" >/dev/null 2>&1 || true
xdotool mousemove --window "$NOTICE" 200 35 click 1
text=$(copy_text '.*Walk the dog.*' "the notice's text" | tr -d '\r')
expected="2 alarms fell due while Belvane could not run:
$(day_of "$PILLS") at $(time_of "$PILLS"): Take the pills
$(day_of "$WALK") at $(time_of "$WALK"): Walk the dog"
grep -qF -- "$expected" <<<"$text" || fail "the notice says \"$text\", not \"$expected\""
note "the notice names both alarms"

# The clock, read twice two seconds apart with the notice open: it shows the time and goes on.
date_pattern='[0-9]{2}/[0-9]{2}/[0-9]{4}'
time_pattern='(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] [AP]M'
read_clock()
{
    local clock_date clock_time
    clock_date=$(copy_text "$date_pattern" "the clock's date")
    xdotool key Tab
    clock_time=$(copy_text "$time_pattern" "the clock's time")
    xdotool key shift+Tab
    date -d "$clock_date $clock_time" +%s
}
send_keys "$MAIN" Tab
first=$(read_clock)
sleep 2
second=$(read_clock)
now=$(($(date +%s) + JUMP))
[ $((second - first)) -ge 2 ] && [ $((now - second)) -le 2 ] \
    || fail "with the notice open the clock showed $(date -d "@$first" +%T), then $(date -d "@$second" +%T) at $(date -d "@$now" +%T)"
is_running "$BELVANE_PID" && has_other_window || fail "the notice closed while the clock was read"
note "the clock keeps ticking under the notice"
send_keys "$NOTICE" Return
wait_until 5 "the notice closing" _shows_only "$BELVANE_PID" "$MAIN"

send_keys "$MAIN" ctrl+l
answer_file_dialog "Save Logs As" "$WORK/logs.txt"
wait_until 5 "Save Logs writing logs.txt" test -s "$WORK/logs.txt"
log=$(tr -d '\r' <"$WORK/logs.txt")
expected="$(day_of "$PILLS") at $(time_of "$PILLS") : Missed: Take the pills

$(day_of "$WALK") at $(time_of "$WALK") : Missed: Walk the dog"
[ "$log" = "$expected" ] || fail "the log holds \"$log\", not \"$expected\""
note "the log has one entry for each, stamped with its due time"

# The list is unsaved without the one-time alarm: Save writes the daily alarm alone.
{
    printf '1\r\n'
    daily_alarm "$WALK" 'Walk the dog'
} >"$WORK/expected.txt"
send_keys "$MAIN" ctrl+s
wait_until 5 "Save writing the daily alarm alone to list.txt" cmp -s "$WORK/list.txt" "$WORK/expected.txt"
note "the missed one-time alarm left the list"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the program after Ctrl+X"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
note "passed"
