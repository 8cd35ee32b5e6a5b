#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alarms that passed while Belvane was not running: `belvane list.txt` ends (Ctrl+X) before its two
# alarms and records, privately, the second and the file it watched; started again with the same
# file after they passed, it names both in one notice, logs them as missed, and the one-time alarm
# leaves the list. The start after that, with the list saved, tells nothing again.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh test installs it)"
export XDG_STATE_HOME=$HOME/.local/state
RECORD=$XDG_STATE_HOME/belvane/last-watched

T0=$(date +%s)
PILLS=$((T0 + 6))
WALK=$((T0 + 7))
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
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
# The first tick writes the record; the end writes it again.
wait_until 5 "the first tick's record" test -f "$RECORD"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the first run after Ctrl+X"
ended=$(date +%s)
[ "$ended" -lt "$PILLS" ] || fail "the first run lasted until the first alarm's second; nothing is left to test"
[ -f "$RECORD" ] || fail "the run left no record at $RECORD"
[ "$(stat -c %a "$RECORD")" = 600 ] && [ "$(stat -c %a "$(dirname "$RECORD")")" = 700 ] \
    || fail "the record is mode $(stat -c %a "$RECORD") in a folder of mode $(stat -c %a "$(dirname "$RECORD")")"
# One line for the file: "file SECOND OFFSET ... PATH".
[ "$(grep -c '^file ' "$RECORD")" = 1 ] && [ "$(awk '/^file /{print $NF}' "$RECORD")" = "$WORK/list.txt" ] \
    || fail "the record holds \"$(cat "$RECORD")\", not one line for $WORK/list.txt"
recorded=$(awk '/^file /{print $2}' "$RECORD")
[ "$recorded" -ge $((T0 - 1)) ] && [ "$recorded" -le "$ended" ] \
    || fail "the record's second $recorded is not between the start ($T0) and the end ($ended)"
note "the first run ended at $(date -d "@$ended" +%T) and recorded $(date -d "@$recorded" +%T) and list.txt"

while [ "$(date +%s)" -le "$WALK" ]; do sleep 0.2; done
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 10 "a notice of the alarms that passed" has_other_window
NOTICE=$(other_windows | head -n 1)
# A click in the notice's text gives it the focus, so that it can be selected and copied.
xdotool windowactivate --sync "$NOTICE" >/dev/null 2>&1 || true
xdotool mousemove --window "$NOTICE" 200 35 click 1
text=$(copy_text '.*Walk the dog.*' "the notice's text" | tr -d '\r')
expected="2 alarms of this file fell due since Belvane last had it open:
$(day_of "$PILLS") at $(time_of "$PILLS"): Take the pills
$(day_of "$WALK") at $(time_of "$WALK"): Walk the dog"
grep -qF -- "$expected" <<<"$text" || fail "the notice says \"$text\", not \"$expected\""
send_keys "$NOTICE" Return
wait_until 5 "the notice closing" _shows_only "$BELVANE_PID" "$MAIN"
note "started again with the file, the notice names both alarms"

send_keys "$MAIN" ctrl+l
answer_file_dialog "Save Logs As" "$WORK/logs.txt"
wait_until 5 "Save Logs writing logs.txt" test -s "$WORK/logs.txt"
log=$(tr -d '\r' <"$WORK/logs.txt")
expected="$(day_of "$PILLS") at $(time_of "$PILLS") : Missed: Take the pills

$(day_of "$WALK") at $(time_of "$WALK") : Missed: Walk the dog"
[ "$log" = "$expected" ] || fail "the log holds \"$log\", not \"$expected\""
{
    printf '1\r\n'
    daily_alarm "$WALK" 'Walk the dog'
} >"$WORK/expected.txt"
send_keys "$MAIN" ctrl+s
wait_until 5 "Save writing the daily alarm alone to list.txt" cmp -s "$WORK/list.txt" "$WORK/expected.txt"
note "both logged as missed; the one-time alarm left the list"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the second run after Ctrl+X"

start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
sleep 1.5
[ -z "$(other_windows)" ] || fail "the start after that showed a box"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the third run after Ctrl+X"
note "the start after that tells nothing"
note "passed"
