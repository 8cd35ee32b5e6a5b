#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The preview's pause then play through the real player into a PulseAudio null sink: the sound
# stops at the pause, and play goes on from where it paused (not from the start, not in silence).
source "$(dirname "$0")/lib.sh" "${1:-}"

PLAYER=${BELVANE_PLAY_SOUND:-$(dirname "$BELVANE")/../tests/belvane_play_sound}
[ -x "$PLAYER" ] || fail "the test player is not built: $PLAYER"
for tool in pactl parecord sox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

start_pulse
sox -n -r 44100 -c 2 "$WORK/long.wav" synth 4 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

# An idle null sink renders two seconds ahead; a stream starting then would wait for that block.
_sink_renders_in_time()
{
    local usec
    usec=$(pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)
    [ -n "$usec" ] && [ "$usec" -lt 50000 ]
}

# Paused 1.5 s into a 4 s sound, resumed 1.5 s later; the loop's tick never finds it at its end.
start_recording "$WORK/heard.wav"
wait_until 5 "the null sink catching up with the recorder's latency" _sink_renders_in_time
timeout 20 "$PLAYER" --seconds 5 --tick-ms 500 --pause-at 1500 --resume-at 3000 "$WORK/long.wav" \
    >"$WORK/player.log" 2>&1 || fail "the player failed"
stop_recording
grep -q '^message:' "$WORK/player.log" && fail "the player reported a problem: $(grep '^message:' "$WORK/player.log")"
paused=$(sed -n 's/^paused at [0-9]* ms: position \([0-9]*\)$/\1/p' "$WORK/player.log")
resumed=$(sed -n 's/^resumed at [0-9]* ms: position \([0-9]*\)$/\1/p' "$WORK/player.log")
[ -n "$paused" ] && [ -n "$resumed" ] || fail "the player did not pause and resume: $(cat "$WORK/player.log")"
[ "$paused" -ge 1200 ] && [ "$paused" -le 1600 ] || fail "paused 1.5 s in, the position was $paused ms"
[ "$resumed" = "$paused" ] || fail "the position moved from $paused to $resumed ms while paused"
# The first tick at least 0.5 s after the resume: the position has moved on from the pause.
after=$(awk '/^resumed/ { r = 1; next } r && /^tick at/ { n++; if (n == 2) { print $6; exit } }' "$WORK/player.log")
[ -n "$after" ] || fail "no tick after the resume: $(cat "$WORK/player.log")"
[ "$after" -gt $((paused + 200)) ] && [ "$after" -lt $((paused + 1500)) ] \
    || fail "a second after the resume the position was $after ms, not on from $paused ms"
grep -q '^play 2' "$WORK/player.log" && fail "the paused sound was started again from its beginning"
# Heard for 1.5 s before the pause and 2.5 s after it: 4 s with the pause taken out (5.5 s if it
# had started over, 1.5 s if it had stayed silent).
length=$(sound_length "$WORK/heard.wav")
sox "$WORK/heard.wav" "$WORK/loud.wav" silence -l 1 0.05 1% -1 0.2 1% 2>/dev/null
loud=$(sound_length "$WORK/loud.wav")
note "paused at $paused ms, $after ms a second after the resume; $loud s heard of $length s recorded"
awk -v l="$loud" 'BEGIN { exit !(l > 3.2 && l < 4.8) }' || fail "$loud s of sound heard, not the 4 s sound less nothing"
