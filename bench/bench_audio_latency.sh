#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start latency of the real sound player: a private PulseAudio server with a null sink, then the
# benchmark program plays Belvane's tone and the test beeps through it and times each onset.
#   bash bench/bench_audio_latency.sh [build/bench/bench_audio_latency] [extra options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/bench_audio_latency}
shift || true
[ -x "$bench" ] || { echo "not built: $bench (cmake --build --preset dev)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/belvane-bench-audio.XXXXXX")
pulse_pid=
cleanup()
{
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit --use-pid-file=false \
    --log-target=stderr --log-level=warning \
    --load="module-null-sink sink_name=bench_sink" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
    >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
for _ in $(seq 1 100); do
    pactl list short sinks 2>/dev/null | grep -q bench_sink && break
    sleep 0.05
done
pactl set-default-sink bench_sink

# A null sink left to itself renders two seconds ahead; the recorder's 5 ms request keeps it at the
# short latency a real device runs at while something plays.
timeout 600 "$bench" --monitor bench_sink.monitor "$@" \
    "$root/res/alarm.wav" "$root/tests/data/sound/beep.wav" "$root/tests/data/sound/beep.mp3"
