#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A crash tells nothing twice and loses nothing: the wall clock set an hour forward (libfaketime; the
# monotonic and boot-time clocks go on as they are), an alarm rings 5 s later, and the program is
# killed (kill -9) before the hour it jumped over could be told. The restart tells the one-time
# alarm of that hour, not the alarm that rang; killed again 5 s after that, the next start tells
# nothing again.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
export XDG_STATE_HOME=$HOME/.local/state
RECORD=$XDG_STATE_HOME/belvane/last-watched
JUMP=3600

T0=$(date +%s)
PILLS=$((T0 + JUMP / 2))
TEA=$((T0 + JUMP + 6))
# Tea with its prompt.
{
    printf '2\r\n'
    once_alarm "$PILLS" 'Take the pills'
    daily_alarm "$TEA" 'Tea' 1
} >"$WORK/list.txt"

kill_hard()
{
    kill -KILL "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 5 "the program after kill -9"
}

start_display
start_window_manager
start_belvane_faked wall list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the record naming list.txt" grep -q "^file .* $WORK/list.txt\$" "$RECORD"
echo "+$JUMP" >"$WORK/faketime"
jumped=$(date +%s)
PROMPT=$(wait_for_window "Auto Alert Message" 15)
send_keys "$PROMPT" Escape
while [ "$(date +%s)" -lt $((jumped + 5)) ]; do sleep 0.1; done
kill_hard
# The hour jumped over is in the record, not yet told ("file SECOND OFFSET THROUGH FIRST LAST ...").
[ "$(awk '/^file /{print $5}' "$RECORD")" != - ] || fail "the record holds no untold gap: \"$(cat "$RECORD")\""
note "set an hour forward, Tea rang, killed 5 s after the jump"

start_belvane_faked wall list.txt
MAIN=$(wait_for_window Belvane 15)
text=$(notice_text "$BELVANE_PID" "$MAIN" '.*Take the pills.*')
expected="1 alarm of this file fell due since Belvane last had it open:
$(day_of "$PILLS") at $(time_of "$PILLS"): Take the pills"
[ "$text" = "$expected" ] || fail "the restart told \"$text\", not \"$expected\""
told=$(date +%s)
while [ "$(date +%s)" -lt $((told + 5)) ]; do sleep 0.1; done
kill_hard
note "the restart told the hour's one-time alarm and not Tea; killed 5 s later"

start_belvane_faked wall list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the record naming list.txt again" grep -q "^file .* $WORK/list.txt\$" "$RECORD"
sleep 1
[ -z "$(windows_besides "$BELVANE_PID" "$MAIN")" ] \
    || fail "the start after that showed \"$(xdotool getwindowname "$(windows_besides "$BELVANE_PID" "$MAIN" | head -n 1)")\""
note "the start after that tells nothing again"
note "passed"
