#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An alarm typed into the real program a few seconds ahead falls due at its second: its prompt
# "Auto Alert Message" appears, its sound reaches the PulseAudio null sink while the prompt is open,
# and End Reminder (Esc) silences it.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in pactl parecord sox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

start_display
start_pulse

# The form's sound, "alarm.wav", relative to the program's working folder: a tone made here.
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

start_belvane
window=$(wait_for_window Belvane 10)

# The clock the window shows is the local time of this environment; the alarm is set a few seconds
# ahead of it, on the date of that second (so a run at midnight still works).
due=$(($(date +%s) + 6))
due_date=$(LC_ALL=C date -d "@$due" +%m/%d/%Y)
due_time=$(LC_ALL=C date -d "@$due" '+%I:%M:%S %p')
note "setting an alarm for $due_date $due_time"

# New leaves the form on "Once"; from the first control, the third tab stop is the date box and the
# fourth the time box. Auto Aler&t asks for the prompt; &Add adds the alarm.
send_keys "$window" Tab Tab Tab ctrl+a
xdotool type --delay 20 "$due_date"
xdotool key Tab ctrl+a
xdotool type --delay 20 "$due_time"
xdotool key alt+t alt+a
[ "$(date +%s)" -lt "$due" ] || fail "typing the alarm took until its second; nothing is left to test"

start_recording "$WORK/ringing.wav"
prompt=$(wait_for_window "Auto Alert Message" 15)
shown_at=$(date +%s)
[ "$shown_at" -ge "$due" ] || fail "the prompt appeared at $(date -d "@$shown_at" +%T), before the alarm's second"
[ "$shown_at" -le $((due + 2)) ] || fail "the prompt appeared $((shown_at - due)) s after the alarm's second"
[ "$(window_pid "$prompt")" = "$BELVANE_PID" ] || fail "the prompt window is not the program's"
note "the prompt appeared at $(date -d "@$shown_at" +%T)"
sleep 2
stop_recording
has_sound "$WORK/ringing.wav" || fail "no sound reached the null sink while the alarm rang (RMS $(sound_rms "$WORK/ringing.wav"))"
note "the alarm's sound reached the null sink (RMS $(sound_rms "$WORK/ringing.wav"))"

# End Reminder: the prompt closes and the sound stops.
send_keys "$prompt" Escape
wait_until 5 "the prompt closing on Esc" test "$(window_count "Auto Alert Message")" = 0
sleep 0.5
start_recording "$WORK/ended.wav"
sleep 1.5
stop_recording
has_sound "$WORK/ended.wav" && fail "the sound went on after End Reminder (RMS $(sound_rms "$WORK/ended.wav"))"
is_running "$BELVANE_PID" || fail "the program ended"
note "End Reminder silenced the alarm"
