#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A run without the file forgets nothing: `belvane list.txt` ends before its two alarms, `belvane`
# alone runs and ends, the file is renamed, and once the alarms passed `belvane renamed.txt` names
# both in one notice (the record keeps each file the user opened, found again by its inode).
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
export XDG_STATE_HOME=$HOME/.local/state
RECORD=$XDG_STATE_HOME/belvane/last-watched

T0=$(date +%s)
PILLS=$((T0 + 9))
WALK=$((T0 + 10))
{
    printf '2\r\n'
    once_alarm "$PILLS" 'Take the pills'
    daily_alarm "$WALK" 'Walk the dog'
} >"$WORK/list.txt"

names_list() { grep -q "^file .* $WORK/list.txt\$" "$RECORD"; }

start_display
start_window_manager
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the record naming list.txt" names_list
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the first run after Ctrl+X"

# A run without the file, which writes the record too (a new file each time).
written=$(stat -c %i "$RECORD")
rewritten() { [ "$(stat -c %i "$RECORD")" != "$written" ]; }
start_belvane
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the run without a file writing the record" rewritten
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the run without a file after Ctrl+X"
names_list || fail "the run without the file left a record without it: \"$(cat "$RECORD")\""
[ "$(date +%s)" -lt "$PILLS" ] || fail "the runs lasted until the first alarm's second; nothing is left to test"
mv "$WORK/list.txt" "$WORK/renamed.txt"
note "list.txt watched, then a run without it, then renamed"

while [ "$(date +%s)" -le "$WALK" ]; do sleep 0.2; done
start_belvane renamed.txt
MAIN=$(wait_for_window Belvane 15)
text=$(notice_text "$BELVANE_PID" "$MAIN" '.*Walk the dog.*')
expected="2 alarms of this file fell due since Belvane last had it open:
$(day_of "$PILLS") at $(time_of "$PILLS"): Take the pills
$(day_of "$WALK") at $(time_of "$WALK"): Walk the dog"
grep -qF -- "$expected" <<<"$text" || fail "the notice says \"$text\", not \"$expected\""
note "the file, renamed, tells both alarms"
note "passed"
