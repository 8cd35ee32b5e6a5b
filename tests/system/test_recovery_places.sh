#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where SIGTERM keeps unsaved alarms, and what it says. In an existing folder open to reading the
# recovery file is 0600 and the folder becomes 0700, and so is the dated copy the next start makes.
# With the state folder a file, or read-only, the alarms go to $XDG_RUNTIME_DIR/belvane, and stderr
# and the next start say so; a copy an earlier run left in a read-only folder is never written over;
# with the runtime folder open to others too they go beside the alarm file under a hidden name (its
# folder's name not UTF-8, and stderr names it byte for byte); with
# no place at all the program says so and ends with status 1. `belvane` naming the kept file
# itself opens it from where the start moved it.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

STATE=$HOME/.local/state/belvane
RUNTIME_KEPT=$XDG_RUNTIME_DIR/belvane
other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
mode_of()
{
    stat -c %a "$1"
}
# A read-only folder: a read-only bind mount for root (whom modes do not stop), modes otherwise.
# Sets READ_ONLY_PREFIX, the command to start the program under.
read_only()
{
    if [ "$(id -u)" = 0 ]; then
        unshare -m true 2>/dev/null || fail "root without mount namespaces (unshare -m) cannot make a read-only folder"
        READ_ONLY_PREFIX=(unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$1")
    else
        chmod 0500 "$1"
        READ_ONLY_PREFIX=()
    fi
}
READ_ONLY_PREFIX=()
# Starts the program (under READ_ONLY_PREFIX), adds an alarm with this message through the form
# (Enter in the message box adds it), ends it by SIGTERM; sets EXIT_STATUS and LOG.
run_and_end()
{
    local message=$1
    shift
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    LOG=$WORK/belvane.$BELVANE_COPIES.log
    spawn "$LOG" "${READ_ONLY_PREFIX[@]}" "$BELVANE" "$@"
    BELVANE_PID=$SPAWNED_PID
    MAIN=$(wait_for_window Belvane 15)
    # A box from the start (kept alarms) first goes away.
    sleep 0.5
    for box in $(other_windows); do
        send_keys "$box" Return
    done
    wait_until 5 "the start's boxes closing" _shows_only "$BELVANE_PID" "$MAIN"
    send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "$message"
    xdotool key Return
    sleep 0.3
    kill -TERM "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 10 "the program after SIGTERM ($message)"
}
# Starts the program and waits for the box that names kept alarms; ends it with nothing unsaved.
next_start_names()
{
    local what=$1
    shift
    start_belvane "$@"
    MAIN=$(wait_for_window Belvane 15)
    wait_until 10 "the next start saying where $what is" has_other_window
    sleep 0.5
    [ "$(other_windows | grep -c .)" = 1 ] || fail "the next start showed $(other_windows | grep -c .) boxes ($what)"
    kill -TERM "$BELVANE_PID"
    wait_for_exit "$BELVANE_PID" 10 "the program after SIGTERM with nothing unsaved"
    [ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS with nothing unsaved"
}

start_display
start_window_manager
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/bus"
wait_until 10 "the session bus listening" test -S "$WORK/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/bus

# An existing folder open to reading: the file 0600, the folder closed to others.
mkdir -p -m 0755 "$STATE"
chmod 0755 "$STATE"
run_and_end "Private alarm"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM ended the program with status $EXIT_STATUS"
[ -f "$STATE/unsaved-alarms.txt" ] || fail "SIGTERM kept nothing in $STATE"
[ "$(mode_of "$STATE/unsaved-alarms.txt")" = 600 ] || fail "the recovery file is $(mode_of "$STATE/unsaved-alarms.txt")"
[ "$(mode_of "$STATE")" = 700 ] || fail "the state folder stayed $(mode_of "$STATE")"
grep -q "kept in $STATE/unsaved-alarms.txt" "$LOG" || fail "stderr does not say where the alarms went: $(cat "$LOG")"
# The kept file named on the command line: it opens from where the start moves it, with no error box.
next_start_names "the kept file, named itself" "$STATE/unsaved-alarms.txt"
dated=$(ls "$STATE"/unsaved-alarms-*.txt)
[ "$(mode_of "$dated")" = 600 ] || fail "the dated copy is $(mode_of "$dated")"
grep -q "Private alarm" "$dated" || fail "the dated copy lost the alarm"
note "an open folder is closed: the file and its dated copy 0600, the folder 0700; naming the kept file opens it"

# The state folder a file: the runtime folder takes them; the next start finds them there.
rm -rf "$STATE"
echo "not a folder" >"$STATE"
run_and_end "Runtime alarm"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM ended the program with status $EXIT_STATUS with the runtime folder free"
[ -f "$RUNTIME_KEPT/unsaved-alarms.txt" ] || fail "the alarms did not go to $RUNTIME_KEPT: $(cat "$LOG")"
grep -q "Runtime alarm" "$RUNTIME_KEPT/unsaved-alarms.txt" || fail "the runtime copy lost the alarm"
[ "$(mode_of "$RUNTIME_KEPT/unsaved-alarms.txt")" = 600 ] || fail "the runtime copy is not 0600"
[ "$(mode_of "$RUNTIME_KEPT")" = 700 ] || fail "$RUNTIME_KEPT is not 0700"
grep -q "could not be kept in $STATE" "$LOG" || fail "stderr does not say why the state folder failed"
grep -q "kept in $RUNTIME_KEPT/unsaved-alarms.txt" "$LOG" || fail "stderr does not name the runtime copy"
next_start_names "the runtime copy"
[ ! -e "$RUNTIME_KEPT/unsaved-alarms.txt" ] || fail "the runtime copy was not moved aside"
note "state folder a file: the runtime folder took them, stderr and the next start say so"

# A copy left in a read-only state folder is never written over; the runtime folder takes the new one.
rm -f "$STATE" "$RUNTIME_KEPT"/*
mkdir -m 0700 "$STATE"
printf '0\r\n' >"$STATE/unsaved-alarms.txt"
cp "$STATE/unsaved-alarms.txt" "$WORK/left-over.txt"
read_only "$STATE"
run_and_end "Second run"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM ended the program with status $EXIT_STATUS (read-only state folder)"
cmp -s "$STATE/unsaved-alarms.txt" "$WORK/left-over.txt" || fail "the copy an earlier run left was written over"
grep -q "Second run" "$RUNTIME_KEPT/unsaved-alarms.txt" || fail "the runtime folder did not take the alarms: $(cat "$LOG")"
note "read-only state folder: the earlier copy kept as it was, the new one in the runtime folder"

# The runtime folder open to others too: beside the alarm file, hidden. The folder's name is Latin-1,
# not UTF-8: stderr names the copy byte for byte.
BESIDE=$WORK/$(printf 'al\xe9rmes')
mkdir "$BESIDE"
printf '0\r\n' >"$BESIDE/list.txt"
chmod 0755 "$XDG_RUNTIME_DIR"
run_and_end "Beside the list" "$BESIDE/list.txt"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM ended the program with status $EXIT_STATUS with the alarm file's folder free"
grep -q "Beside the list" "$BESIDE/.unsaved-alarms.txt" || fail "no hidden copy beside the alarm file: $(cat "$LOG")"
[ "$(mode_of "$BESIDE/.unsaved-alarms.txt")" = 600 ] || fail "the hidden copy is not 0600"
LC_ALL=C grep -qF "kept in $BESIDE/.unsaved-alarms.txt" "$LOG" || fail "stderr does not name the copy byte for byte: $(cat "$LOG")"
note "runtime folder open to others: a hidden copy beside the alarm file, named byte for byte"

# No place at all (no alarm file chosen): said, and status 1.
run_and_end "Nowhere"
[ "$EXIT_STATUS" = 1 ] || fail "SIGTERM with the alarms kept nowhere ended with status $EXIT_STATUS, not 1"
grep -q "could be kept nowhere" "$LOG" || fail "stderr does not say the alarms were kept nowhere: $(cat "$LOG")"
chmod 0700 "$XDG_RUNTIME_DIR"
note "no place: stderr says so and the status is 1"
note "passed"
