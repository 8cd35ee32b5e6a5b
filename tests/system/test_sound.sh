#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real sound player into a PulseAudio null sink: a wave and an MP3 are heard and loop, the
# default name alarm.wav finds Belvane's own tone beside a relocated install, and without a sound
# server the player reports that once and goes on silently.
source "$(dirname "$0")/lib.sh" "$1"

PLAYER=${BELVANE_PLAY_SOUND:-$(dirname "$BELVANE")/../tests/belvane_play_sound}
[ -x "$PLAYER" ] || fail "the test player is not built: $PLAYER"
SOURCE_DIR=${BELVANE_SOURCE_DIR:-$SYSTEM_DIR/../..}
command -v parec >/dev/null || fail "parec is not installed (bash tools/deps.sh test installs it)"

# Onsets of sound in a raw recording (s16le mono 22050 Hz): starts after at least 150 ms of quiet.
count_onsets()
{
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
window, quiet_needed = 220, 15  # 10 ms windows; 150 ms of quiet before an onset
onsets, quiet = 0, quiet_needed
for start in range(0, len(samples) - window, window):
    loud = max(abs(s) for s in samples[start:start + window]) > 1000
    if loud and quiet >= quiet_needed:
        onsets += 1
    quiet = 0 if loud else quiet + 1
print(onsets)
PY
}

# An idle null sink renders two seconds ahead; a stream starting then would wait for that block.
_sink_renders_in_time()
{
    local usec
    usec=$(pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)
    [ -n "$usec" ] && [ "$usec" -lt 50000 ]
}

# Plays a file for some seconds while the sink's monitor is recorded; sets PLAYS and ONSETS.
play_and_record()
{
    local file=$1 seconds=$2 name=$3
    # A short latency request keeps the null sink rendering in real time, as a device plays.
    parec --device=belvane_sink.monitor --raw --format=s16le --channels=1 --rate=22050 --latency-msec=10 \
        >"$WORK/$name.raw" 2>"$WORK/parec-$name.log" &
    local recorder=$!
    track "$recorder"
    wait_until 5 "parec recording the sink's monitor" _recording_connected
    wait_until 5 "the null sink catching up with the recorder's latency" _sink_renders_in_time
    timeout $((seconds + 10)) "$PLAYER" --seconds "$seconds" "$file" >"$WORK/$name.log" 2>&1 \
        || fail "the player failed on $file"
    sleep 0.3
    kill -INT "$recorder" 2>/dev/null || true
    wait_for_exit "$recorder" 5 "parec"
    PLAYS=$(sed -n 's/^plays=//p' "$WORK/$name.log")
    ONSETS=$(count_onsets "$WORK/$name.raw")
    grep -q '^message:' "$WORK/$name.log" && fail "the player reported a problem with $file: $(grep '^message:' "$WORK/$name.log")"
    note "$name: $PLAYS plays, $ONSETS onsets heard"
}

start_pulse

# A 0.6 s beep restarted by a one-second tick: seven seconds give at least six plays.
for file in "$SOURCE_DIR/tests/data/sound/beep.wav" "$SOURCE_DIR/tests/data/sound/beep.mp3"; do
    name=$(basename "$file" | tr . -)
    play_and_record "$file" 7 "$name"
    [ "${PLAYS:-0}" -ge 6 ] || fail "$name was played ${PLAYS:-0} times in 7 s, not at least 6"
    [ "$ONSETS" -ge 5 ] || fail "$name was heard starting $ONSETS times, not at least 5 (the loop lost plays)"
    [ "$ONSETS" -le "$PLAYS" ] || fail "$name: more onsets ($ONSETS) than plays ($PLAYS)"
done

# The default name, from a folder that does not hold it, next to an install moved elsewhere.
build_dir=$(cd "$(dirname "$BELVANE")/.." && pwd)
cmake --install "$build_dir" --prefix "$WORK/moved" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"
cp "$PLAYER" "$WORK/moved/bin/"
mkdir -p "$WORK/elsewhere"
built_player=$PLAYER
PLAYER=$WORK/moved/bin/$(basename "$PLAYER")
cd "$WORK/elsewhere"
play_and_record alarm.wav 4 default-tone
cd "$WORK"
PLAYER=$built_player
grep -qx "resolved $WORK/moved/share/belvane/alarm.wav" "$WORK/default-tone.log" \
    || fail "alarm.wav was not found beside the moved install: $(grep resolved "$WORK/default-tone.log")"
[ "$(count_onsets "$WORK/default-tone.raw")" -ge 1 ] || fail "Belvane's own tone was not heard"

# No sound server at all: one report, no crash, no hang, and the loop finds nothing to restart.
PULSE_SERVER=unix:$WORK/no-server/native timeout 15 "$PLAYER" --seconds 3 "$SOURCE_DIR/tests/data/sound/beep.wav" \
    >"$WORK/no-server.log" 2>&1 || fail "the player without a sound server ended with status $?"
[ "$(grep -c '^message: No sound output is available' "$WORK/no-server.log")" = 1 ] \
    || fail "without a sound server the player did not report it exactly once"
grep -qx 'plays=1' "$WORK/no-server.log" || fail "without a sound server the silent sound was restarted"
note "passed"
