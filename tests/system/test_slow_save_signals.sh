#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A save on a slow disk when the session ends: SIGTERM, then SIGHUP 0.3 s later, while a 6 MB list is
# being written. The second signal's grace runs out before the save does, and still the new list is
# not lost: the program ends within about a second of SIGHUP with the list it was saving in the
# recovery file, and the next start tells of the save cut short (its temporary file moved aside
# beside the list), also when that file holds the whole list already (only the disk's flush was
# slow). The slow disk is a preloaded layer that slows writes to, and the flush of, a save's
# temporary file alone.
source "$(dirname "$0")/lib.sh" "${1:-}"

SLOW=${BELVANE_SLOW_SAVE:-$(dirname "$BELVANE")/../tests/libbelvane_slow_save.so}
[ -f "$SLOW" ] || fail "the slow-disk layer is not built: $SLOW"
command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh installs it)"
# A sanitizer build wants its runtime first among the preloaded libraries.
PRELOAD=$(ldd "$BELVANE" | awk '/lib[at]san\.so/ { printf "%s:", $3 }')$SLOW
STATE=$HOME/.local/state/belvane

other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
saving()
{
    compgen -G "$WORK/lists/.belvane-??????" >/dev/null
}

# 30000 daily alarms with long messages: about 6 MB.
make_list()
{
    python3 - "$1" <<'PY'
import sys
count = 30000
with open(sys.argv[1], "wb") as out:
    out.write(b"%d\r\n" % count)
    for i in range(count):
        message = (b"alarm %05d " % i) + b"x" * 180
        for line in (b"Daily", b"03:00:00 AM", message, b"alarm.wav", b"0", b"-2", b"0", b"0", b"5"):
            out.write(line + b"\r\n")
PY
}

start_display
start_window_manager
mkdir -m 700 "$WORK/lists"

# slow write: the temporary file is cut short; slow flush: it holds the whole new list.
for how in write flush; do
    rm -rf "$STATE" "$WORK"/lists/* "$WORK"/lists/.[a-z]*
    make_list "$WORK/lists/big.txt"
    cp "$WORK/lists/big.txt" "$WORK/before.txt"
    if [ "$how" = write ]; then
        slow=(BELVANE_SLOW_WRITE_KBPS=2048)
    else
        slow=(BELVANE_SLOW_FSYNC_MS=4000)
    fi
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    LOG=$WORK/belvane.$BELVANE_COPIES.log
    spawn "$LOG" env LD_PRELOAD="$PRELOAD" BELVANE_SLOW_FOLDER="$WORK/lists" "${slow[@]}" "$BELVANE" "$WORK/lists/big.txt"
    BELVANE_PID=$SPAWNED_PID
    MAIN=$(wait_for_window Belvane 20)
    message="added before the slow save ($how)"
    send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "$message"
    xdotool key Return
    sleep 0.3
    send_keys "$MAIN" ctrl+s
    wait_until 10 "the save beginning its temporary file" saving
    kill -TERM "$BELVANE_PID"
    sleep 0.3
    kill -HUP "$BELVANE_PID"
    hup_at=$SECONDS
    wait_for_exit "$BELVANE_PID" 5 "the program after SIGTERM and SIGHUP during a slow save ($how)"
    note "slow $how: ended with status $EXIT_STATUS about $((SECONDS - hup_at)) s after SIGHUP"
    saved_whole=0
    grep -q "$message" "$WORK/lists/big.txt" && saved_whole=1
    kept=$(ls "$STATE"/unsaved-alarms*.txt 2>/dev/null | head -n 1 || true)
    [ "$saved_whole" = 1 ] || [ -n "$kept" ] || fail "slow $how: the save did not finish and nothing was kept: $(cat "$LOG")"
    [ "$saved_whole" = 1 ] && fail "slow $how: the save finished within the grace; the disk was not slow enough"
    cmp -s "$WORK/lists/big.txt" "$WORK/before.txt" || fail "slow $how: the list file was changed though its save did not finish"
    grep -q "$message" "$kept" || fail "slow $how: the recovery file does not hold the alarm being saved"
    [ "$(head -n 1 "$kept" | tr -d '\r')" = 30001 ] || fail "slow $how: the recovery file holds $(head -n 1 "$kept") alarms"
    [ "$(stat -c %a "$kept")" = 600 ] || fail "slow $how: the recovery file is mode $(stat -c %a "$kept")"
    grep -q "the alarms it was writing were kept in $kept" "$LOG" || fail "slow $how: stderr did not name $kept: $(cat "$LOG")"
    cp "$kept" "$WORK/kept.txt"
    saving || fail "slow $how: no temporary file was left by the save cut short"

    # The next start names it; the temporary file is moved aside, once.
    start_belvane "$WORK/lists/big.txt"
    MAIN=$(wait_for_window Belvane 20)
    wait_until 10 "the next start telling of the save cut short ($how)" has_other_window
    ! saving || fail "slow $how: the next start left the temporary file under its name"
    interrupted=$(ls "$WORK"/lists/.interrupted-save-*.txt 2>/dev/null | head -n 1 || true)
    [ -n "$interrupted" ] || fail "slow $how: the temporary file was not moved aside: $(ls -a "$WORK/lists")"
    [ "$(stat -c %a "$interrupted")" = 600 ] || fail "slow $how: the moved temporary file is mode $(stat -c %a "$interrupted")"
    if [ "$how" = flush ]; then
        same_file "$WORK/kept.txt" "$interrupted" "slow flush: the save's whole temporary file against the recovery file"
    fi
    kill -TERM "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 10 "the next start, ended by SIGTERM"
    note "slow $how: the list being saved was kept, and the next start told of the save cut short"
done
note "passed"
