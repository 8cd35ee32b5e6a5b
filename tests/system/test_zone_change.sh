#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The system's time zone moves west by nine hours while the program runs (a laptop flown from Tokyo
# to London): the clock shows London time from then on, and an alarm set for a few seconds ahead in
# London rings and is heard. The zone file the program reads (/etc/localtime, TZ unset) is a file
# of the test's, mounted over it in a mount namespace of the program's own, and changed in place.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in unshare mount pactl parecord sox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done
[ -f /usr/share/zoneinfo/Asia/Tokyo ] && [ -f /usr/share/zoneinfo/Europe/London ] || fail "tzdata is not installed"
unshare --mount --propagation private true 2>/dev/null || fail "no mount namespace for the test (needs root)"

start_display
start_window_manager
start_pulse
sox -n -r 44100 -c 2 "$WORK/alarm.wav" synth 1.5 sine 660 vol 0.5 2>"$WORK/sox.log" || fail "sox could not make a tone"

cp /usr/share/zoneinfo/Asia/Tokyo "$WORK/localtime"
unset TZ
# unshare and sh exec in place, so the pid is the program's.
spawn "$WORK/belvane.log" unshare --mount --propagation private \
    sh -c 'mount --bind "$1" /etc/localtime && exec "$2"' sh "$WORK/localtime" "$BELVANE"
BELVANE_PID=$SPAWNED_PID
MAIN=$(wait_for_window Belvane 10)
sleep 1.5

# In place: the program's mount still points at this file.
cat /usr/share/zoneinfo/Europe/London >"$WORK/localtime"
touch -d "@$(($(date +%s) + 1))" "$WORK/localtime"
note "the zone moved from Tokyo to London"

# A one-time alarm with its prompt at London time: date, time, message, sound, extra, repeat,
# alert, kill, minutes.
due=$(($(date +%s) + 8))
{
    printf '1\r\n'
    printf '%s\r\n' "$(TZ=Europe/London LC_ALL=C date -d "@$due" +%m/%d/%Y)" \
        "$(TZ=Europe/London LC_ALL=C date -d "@$due" '+%I:%M:%S %p')" 'In London' "$WORK/alarm.wav" 0 -1 1 0 5
} >"$WORK/list.txt"
send_keys "$MAIN" ctrl+o
answer_file_dialog Open "$WORK/list.txt"
note "an alarm for $(TZ=Europe/London date -d "@$due" +%T) London time"

wait_for_window "Auto Alert Message" 15 >/dev/null
shown_at=$(date +%s)
[ "$shown_at" -ge "$due" ] && [ "$shown_at" -le $((due + 2)) ] \
    || fail "the prompt appeared at $(date -d "@$shown_at" +%T), not at the alarm's second $(date -d "@$due" +%T)"
start_recording "$WORK/ringing.wav"
sleep 1.5
stop_recording
has_sound "$WORK/ringing.wav" || fail "the alarm was not heard (RMS $(sound_rms "$WORK/ringing.wav"))"
note "the alarm rang at its London second and was heard"
