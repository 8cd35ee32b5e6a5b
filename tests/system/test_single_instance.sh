#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One copy at a time: a second copy ends at once, silently and without a window, and the first is
# untouched; of ten copies started together exactly one runs; after the running copy is killed
# (SIGKILL) or exits, a new copy starts normally; a copy without XDG_RUNTIME_DIR and one with it
# (either order) share the lock.
source "$(dirname "$0")/lib.sh" "${1:-}"

# A copy that finds another running ends before it opens a window: waits for it to end while the
# mapped windows stay exactly the given ones, and fails at once when one appears. The bound only
# catches a copy that hangs; what the test checks is that it ends and shows nothing on the way.
expect_ends_without_window()
{
    local pid=$1 windows=$2 what=$3
    wait_until 60 "$what ending" _ended_without_window "$pid" "$windows" "$what"
    EXIT_STATUS=0
    { wait "$pid"; } 2>/dev/null || EXIT_STATUS=$?
}
_ended_without_window()
{
    [ "$(windows_named Belvane)" = "$2" ] || fail "$3 showed a window before ending"
    _has_ended "$1"
}

# Checks that exactly one of the pids runs and owns the one window titled Belvane; sets SURVIVOR.
expect_one_survivor()
{
    local what=$1
    shift
    wait_until 30 "all but one of $what ending" at_most_one_running "$@"
    [ "$(running_of "$@")" = 1 ] || fail "none of $what is running"
    local pid
    for pid in "$@"; do
        is_running "$pid" && SURVIVOR=$pid
    done
    local window
    window=$(wait_for_window Belvane 10)
    [ "$(window_count Belvane)" = 1 ] || fail "$(window_count Belvane) windows titled Belvane after starting $what"
    [ "$(window_pid "$window")" = "$SURVIVOR" ] || fail "the window is not the surviving copy's"
}

start_display

start_belvane
first=$BELVANE_PID
first_window=$(wait_for_window Belvane 10)

start_belvane
expect_ends_without_window "$BELVANE_PID" "$first_window" "a second copy (started while one runs)"
[ "$EXIT_STATUS" = 0 ] || fail "the second copy ended with status $EXIT_STATUS"
[ ! -s "$WORK/belvane.$BELVANE_COPIES.log" ] || fail "the second copy printed: $(head -c 300 "$WORK/belvane.$BELVANE_COPIES.log")"
is_running "$first" || fail "the first copy ended when the second started"
[ "$(windows_named Belvane)" = "$first_window" ] || fail "the windows changed when the second copy started"
note "a second copy ends at once without a window; the first runs on"

start_together 10
for pid in "${COPIES[@]}"; do
    expect_ends_without_window "$pid" "$first_window" "each of ten copies started while one runs"
done
is_running "$first" || fail "the first copy ended when ten more started"
[ "$(windows_named Belvane)" = "$first_window" ] || fail "a window appeared or went when ten more copies started"
note "ten more copies all end; the first runs on"

kill -KILL "$first"
wait_for_exit "$first" 10 "the first copy after SIGKILL"
start_together 10
expect_one_survivor "ten copies started together" "${COPIES[@]}"
note "after SIGKILL of the running copy, exactly one of ten copies started together runs"

kill -KILL "$SURVIVOR"
wait_for_exit "$SURVIVOR" 10 "the surviving copy after SIGKILL"
start_belvane
wait_for_window Belvane 10 >/dev/null
send_keys "$(windows_named Belvane)" ctrl+x
wait_for_exit "$BELVANE_PID" 10 "the program after Ctrl+X"
start_belvane
wait_for_window Belvane 10 >/dev/null
note "after SIGKILL and after Exit a new copy starts normally"
kill -KILL "$BELVANE_PID"
wait_for_exit "$BELVANE_PID" 10 "the last copy after SIGKILL"

# Every copy of the user finds the same lock whatever its environment: a copy started with a
# runtime folder and one started without it agree, in either order, as do copies with different
# runtime and temporary folders.
mkdir -m 700 "$WORK/tmp" "$WORK/runtime2"
harness_runtime=$XDG_RUNTIME_DIR
use_environment()
{
    case $1 in
        with) export XDG_RUNTIME_DIR=$harness_runtime; unset TMPDIR ;;
        without) unset XDG_RUNTIME_DIR; export TMPDIR=$WORK/tmp ;;
        other) export XDG_RUNTIME_DIR=$WORK/runtime2 TMPDIR=$WORK/tmp ;;
    esac
}
for pair in "with without" "without with" "with other"; do
    read -r first_env second_env <<<"$pair"
    use_environment "$first_env"
    start_belvane
    first=$BELVANE_PID
    first_window=$(wait_for_window Belvane 10)
    use_environment "$second_env"
    start_belvane
    expect_ends_without_window "$BELVANE_PID" "$first_window" \
        "a second copy ($second_env a runtime folder) beside one started $first_env"
    is_running "$first" || fail "the first copy ($first_env a runtime folder) ended when the second started"
    [ "$(window_count Belvane)" = 1 ] || fail "$(window_count Belvane) windows titled Belvane ($pair)"
    kill -KILL "$first"
    wait_for_exit "$first" 10 "the copy started $first_env a runtime folder"
done
use_environment with
lock="$HOME/.cache/belvane/BELVANE_PROGRAM_TIMER_ISH!!!@$(hostname)"
[ -f "$lock" ] || fail "no lock file at $lock"
[ "$(stat -c %a "$(dirname "$lock")")" = 700 ] || fail "the lock's folder is open to others"
note "copies with and without a runtime folder, in either order, share one lock: the second ends"
