#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a real PipeWire (with its PulseAudio service and WirePlumber, a null sink "test"): an alarm
# rings and is heard, the whole sound server is stopped for 6 s and started again, and the next
# alarm that falls due is heard too.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in pipewire pipewire-pulse wireplumber dbus-daemon pactl parecord sox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

mkdir -p "$HOME/.config/pipewire/pipewire.conf.d" "$HOME/.config/wireplumber/main.lua.d" \
    "$HOME/.config/wireplumber/bluetooth.lua.d"
cat >"$HOME/.config/pipewire/pipewire.conf.d/10-null-sink.conf" <<'CONF'
context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name    = "test"
            media.class  = "Audio/Sink"
            audio.position = [ FL FR ]
        }
    }
]
CONF
printf 'alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n' \
    >"$HOME/.config/wireplumber/main.lua.d/51-no-devices.lua"
printf 'bluez_monitor.enabled = false\n' >"$HOME/.config/wireplumber/bluetooth.lua.d/51-no-bluetooth.lua"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus
unset PULSE_SERVER

# The servers' own session bus; the program keeps the harness's (none).
SERVER_BUS=unix:path=$WORK/session-bus
spawn "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="$SERVER_BUS"
wait_until 10 "the servers' session bus listening" test -S "$WORK/session-bus"

SERVER_PIDS=()
SERVER_STARTS=0
start_server()
{
    SERVER_STARTS=$((SERVER_STARTS + 1))
    SERVER_PIDS=()
    DBUS_SESSION_BUS_ADDRESS=$SERVER_BUS spawn "$WORK/pipewire.$SERVER_STARTS.log" pipewire
    SERVER_PIDS+=("$SPAWNED_PID")
    wait_until 10 "PipeWire's socket appearing" test -S "$XDG_RUNTIME_DIR/pipewire-0"
    DBUS_SESSION_BUS_ADDRESS=$SERVER_BUS spawn "$WORK/wireplumber.$SERVER_STARTS.log" wireplumber
    SERVER_PIDS+=("$SPAWNED_PID")
    DBUS_SESSION_BUS_ADDRESS=$SERVER_BUS spawn "$WORK/pipewire-pulse.$SERVER_STARTS.log" pipewire-pulse
    SERVER_PIDS+=("$SPAWNED_PID")
    wait_until 10 "pactl showing the default sink \"test\"" _default_sink_is_test
}
_default_sink_is_test()
{
    pactl info 2>/dev/null | grep -qx 'Default Sink: test'
}
stop_server()
{
    local pid
    for pid in "${SERVER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${SERVER_PIDS[@]}"; do
        wait_for_exit "$pid" 10 "a part of the sound server"
    done
    rm -f "$XDG_RUNTIME_DIR/pipewire-0" "$XDG_RUNTIME_DIR/pipewire-0.lock"
}
# Records the sink's monitor for some seconds into FILE.
record()
{
    local file=$1 seconds=$2
    spawn "$WORK/parecord.log" parecord --device=test.monitor --file-format=wav --format=s16le --rate=44100 \
        --channels=2 --latency-msec=20 "$file"
    local recorder=$SPAWNED_PID
    sleep "$seconds"
    kill -INT "$recorder" 2>/dev/null || true
    wait_for_exit "$recorder" 5 "parecord"
}

start_display
start_window_manager
start_server
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

start_belvane
MAIN=$(wait_for_window Belvane 10)

# Two one-time alarms with prompts: date, time, message, sound, extra, repeat, alert, kill, minutes.
first=$(($(date +%s) + 8))
second=$((first + 14))
alarm_lines()
{
    printf '%s\r\n' "$(LC_ALL=C date -d "@$1" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$1" '+%I:%M:%S %p')" "$2" \
        "$WORK/alarm.wav" 0 -1 1 0 5
}
{
    printf '2\r\n'
    alarm_lines "$first" 'Before the restart'
    alarm_lines "$second" 'After the restart'
} >"$WORK/list.txt"
send_keys "$MAIN" ctrl+o
answer_file_dialog Open "$WORK/list.txt"

prompt=$(wait_for_window "Auto Alert Message" 15)
record "$WORK/first.wav" 1.5
has_sound "$WORK/first.wav" || fail "the first alarm was not heard (RMS $(sound_rms "$WORK/first.wav"))"
send_keys "$prompt" Escape
wait_until 5 "the first prompt closing on Esc" test "$(window_count "Auto Alert Message")" = 0
note "the first alarm was heard and ended"

stop_server
note "the sound server is stopped for 6 s"
sleep 6
start_server
note "the sound server is back"
[ "$(date +%s)" -lt "$second" ] || fail "the restart took until the second alarm's second; nothing is left to test"

wait_for_window "Auto Alert Message" 15 >/dev/null
record "$WORK/second.wav" 2
has_sound "$WORK/second.wav" || fail "the alarm after the restart was not heard (RMS $(sound_rms "$WORK/second.wav"))"
is_running "$BELVANE_PID" || fail "the program ended"
note "the alarm after the restart was heard (RMS $(sound_rms "$WORK/second.wav"))"
