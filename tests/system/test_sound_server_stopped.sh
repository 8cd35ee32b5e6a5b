#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound server stops answering (SIGSTOP) before an alarm falls due: the window's clock goes on
# changing every second, the reminder becomes current at its second (its prompt opens), and once the
# server runs again (SIGCONT) the alarm's sound reaches the null sink.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in pactl parecord sox import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

start_display
start_window_manager
start_pulse
PULSE_PID=$SPAWNED_PID
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

start_belvane
MAIN=$(wait_for_window Belvane 10)

# A one-time alarm with its prompt, opened from a file: date, time, message, sound, extra, repeat,
# alert, kill, minutes.
due=$(($(date +%s) + 8))
{
    printf '1\r\n'
    printf '%s\r\n' "$(LC_ALL=C date -d "@$due" +%m/%d/%Y)" "$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" \
        'Server stopped' "$WORK/alarm.wav" 0 -1 1 0 5
} >"$WORK/list.txt"
send_keys "$MAIN" ctrl+o
answer_file_dialog Open "$WORK/list.txt"

kill -STOP "$PULSE_PID"
note "the sound server is stopped; the alarm is due at $(date -d "@$due" +%T)"

# The window's pixels, sampled every 100 ms: they change when the clock does.
watch_until=$((due + 4))
: >"$WORK/frames.txt"
while [ "$(date +%s)" -lt "$watch_until" ]; do
    printf '%s %s\n' "$(date +%s.%N)" "$(import -window "$MAIN" rgb:- 2>/dev/null | md5sum | cut -c1-16)" \
        >>"$WORK/frames.txt"
    sleep 0.1
done
[ "$(window_count "Auto Alert Message")" = 1 ] || fail "the reminder's prompt did not open while the server was stopped"
is_running "$BELVANE_PID" || fail "the program ended"
gap=$(awk 'NR > 1 && $2 != last { if (changed && $1 - changed > gap) gap = $1 - changed; changed = $1 }
           { last = $2 } END { printf "%.2f", gap }' "$WORK/frames.txt")
changes=$(awk 'NR > 1 && $2 != last { n++ } { last = $2 } END { print n + 0 }' "$WORK/frames.txt")
note "the window changed $changes times while the server was stopped; longest gap between changes $gap s"
[ "$changes" -ge 8 ] || fail "the window changed only $changes times while the server was stopped"
awk -v g="$gap" 'BEGIN { exit !(g <= 1.5) }' || fail "the clock stood still for $gap s while the server was stopped"

kill -CONT "$PULSE_PID"
start_recording "$WORK/after.wav"
sleep 3
stop_recording
has_sound "$WORK/after.wav" || fail "no sound after the server answered again (RMS $(sound_rms "$WORK/after.wav"))"
note "after SIGCONT the alarm was heard (RMS $(sound_rms "$WORK/after.wav"))"
