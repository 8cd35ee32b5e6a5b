#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An end nobody chose keeps the list: with an unsaved alarm, the X server going away (ended in
# order, or killed as a crashed display server is) ends the program with status 1, and the alarm
# is in the recovery file (0600) as after a signal; so too as a Wayland client (QT_QPA_PLATFORM=
# wayland) when the compositor is killed. An alarm of the list opened at start rings meanwhile, so
# the sound server's thread is busy feeding its stream when the end comes.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox weston weston-debug pactl; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh installs it)"
done
STATE=$HOME/.local/state/belvane
start_pulse
_playing()
{
    pactl list short sink-inputs 2>/dev/null | grep -q .
}
_weston_window()
{
    xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1; exit }'
}
_has_weston_window()
{
    [ -n "$(_weston_window)" ]
}
# The program's window on weston, as weston lists its surfaces.
_wayland_window()
{
    WAYLAND_DISPLAY=belvane-wayland weston-debug scene-graph 2>/dev/null | grep -q "top-level window 'Belvane'"
}

# A list whose one alarm rings 5 s from now.
ringing_list()
{
    local due=$(($(date +%s) + 5))
    {
        printf '1\r\n'
        printf '%s\r\n' "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
            'Ringing when the display goes' alarm.wav 0 -1 0 0 1
    } >"$WORK/ringing.txt"
}
# Adds an alarm through the form of the window that has the keyboard (Enter in the message box
# adds it), waits for the ringing, ends the display server with the signal; checks what was kept.
lose_display()
{
    local what=$1 window=$2 server=$3 signal=$4 pid=$BELVANE_PID
    send_keys "$window" Tab Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 20 "kept when the display went ($what)"
    xdotool key Return
    wait_until 10 "the alarm of the list ringing into the sound server" _playing
    kill -"$signal" "$server"
    wait_for_exit "$pid" 10 "the program after its display ($what) was sent SIG$signal"
    local log=$WORK/belvane.$BELVANE_COPIES.log kept
    [ "$EXIT_STATUS" = 1 ] || fail "the display gone ($what): status $EXIT_STATUS, not 1: $(cat "$log")"
    kept=$(ls "$STATE"/unsaved-alarms*.txt 2>/dev/null | head -n 1 || true)
    [ -n "$kept" ] || fail "the display gone ($what): no recovery file: $(cat "$log")"
    grep -q "kept when the display went ($what)" "$kept" || fail "the display gone ($what): the alarm is not in $kept"
    [ "$(stat -c %a "$kept")" = 600 ] || fail "the recovery file is mode $(stat -c %a "$kept"), not 600"
    grep -q "the unsaved alarms were kept in $kept" "$log" || fail "stderr did not name $kept: $(cat "$log")"
    note "the display gone ($what): status 1, the alarm kept in $(basename "$kept")"
    wait "$server" 2>/dev/null || true
}

for how in TERM KILL; do
    rm -rf "$STATE"
    start_display
    display_pid=$SPAWNED_PID
    start_window_manager
    ringing_list
    start_belvane "$WORK/ringing.txt"
    main=$(wait_for_window Belvane 15)
    lose_display "X server, SIG$how" "$main" "$display_pid" "$how"
done

# A Wayland client of weston, which runs as a window of a private X server that gives it input.
rm -rf "$STATE"
start_display
spawn "$WORK/weston.log" weston --backend=x11-backend.so --socket=belvane-wayland --no-config --use-pixman \
    --debug --log="$WORK/weston-log.txt"
compositor=$SPAWNED_PID
wait_until 20 "weston taking its socket" test -S "$XDG_RUNTIME_DIR/belvane-wayland"
wait_until 10 "weston's window" _has_weston_window
ringing_list
WAYLAND_DISPLAY=belvane-wayland QT_QPA_PLATFORM=wayland start_belvane "$WORK/ringing.txt"
wait_until 20 "the program's window on weston" _wayland_window
lose_display "Wayland compositor, SIGKILL" "$(_weston_window)" "$compositor" KILL
note "passed"
