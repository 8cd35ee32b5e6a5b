#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A run that cannot write its record does not leave the old one to lie: `belvane list.txt` ends
# before its alarm; the next run, with the state folder made unchangeable (chattr +i, which holds
# for root too), rings the alarm, cannot write the record and logs why; the start after that, with
# the folder as it was, tells nothing of the alarm that rang.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
command -v chattr >/dev/null || skip "chattr is not installed (e2fsprogs)"
export XDG_STATE_HOME=$HOME/.local/state
STATE=$XDG_STATE_HOME/belvane
RECORD=$STATE/last-watched
# The folder is made changeable again whatever happens, or the work folder could not be removed.
at_exit chattr -i "$STATE"

T0=$(date +%s)
TEA=$((T0 + 8))
# A daily alarm with its prompt: date, time, message, sound, extra, repeat, alert, kill, minutes.
{
    printf '1\r\n'
    daily_alarm "$TEA" 'Tea' 1
} >"$WORK/list.txt"

start_display
start_window_manager
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the record naming list.txt" grep -q "^file .* $WORK/list.txt\$" "$RECORD"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the first run after Ctrl+X"

chattr +i "$STATE" 2>"$WORK/chattr.log" \
    || skip "chattr +i on the state folder failed ($(cat "$WORK/chattr.log")): it takes root and a file system that keeps the flag"
start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
PROMPT=$(wait_for_window "Auto Alert Message" 15)
send_keys "$PROMPT" Escape
wait_until 5 "the prompt closing" _has_no_window "Auto Alert Message"
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the second run after Ctrl+X"
chattr -i "$STATE"
log=$WORK/belvane.$BELVANE_COPIES.log
grep -q "belvane.files: The last-watched record was not written, and the old one was removed" "$log" \
    || fail "the run that could not write the record did not say so: \"$(cat "$log")\""
note "with the state folder unchangeable, Tea rang, the record was not written and the old one emptied"

start_belvane list.txt
MAIN=$(wait_for_window Belvane 15)
wait_until 5 "the record naming list.txt again" grep -q "^file .* $WORK/list.txt\$" "$RECORD"
sleep 1
[ -z "$(windows_besides "$BELVANE_PID" "$MAIN")" ] || fail "the start after that showed \"$(xdotool getwindowname "$(windows_besides "$BELVANE_PID" "$MAIN" | head -n 1)")\""
note "the start after that tells nothing that rang"
note "passed"
