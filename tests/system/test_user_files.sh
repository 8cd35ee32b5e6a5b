#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alarm lists through the installed program's File menu, as a user handles them with the keyboard and
# the file dialog: Open of a list and Save As give it back byte for byte; after New, Open of that copy
# and Save As give the same bytes again; a list with LF line ends saves as the same list; damaged
# files (cut short, a huge count, random bytes, random texts, empty, a negative count) open without a
# crash or an error box, and the program goes on answering: Save As writes what was read, and a list
# of random texts saved so reads and saves byte for byte again.
source "$(dirname "$0")/lib.sh" "${1:-}"

for tool in openbox xprop cmake; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

# Daily and weekly alarms at a time twelve hours away, so that none rings during the test.
AWAY=$(LC_ALL=C date -d "@$(($(date +%s) + 12 * 3600))" '+%I:%M:%S %p')

# One alarm in the file's form: date, time, message, sound, extra, repeat, alert, kill, minutes.
alarm_lines()
{
    printf '%s\r\n' "$@"
}
{
    printf '5\r\n'
    alarm_lines Daily "$AWAY" 'Wake up' alarm.wav 0 -2 0 0 5
    alarm_lines Weekdays "$AWAY" 'Stand-up: room 4 – bring the notes' /usr/share/sounds/none.mp3 0 7 0 1 15
    alarm_lines 12/31/2099 '11:59:59 PM' '50% off; "quoted" & <tagged>	tab' alarm.wav 1 -1 1 1 60
    alarm_lines Mondays "$AWAY" '' '' 0 0 0 0 1
    alarm_lines 01/02/2003 '12:00:00 AM' 'Long ago' 'C:\Sounds\old.wav' 0 -1 0 0 -7
} >"$WORK/list.txt"

# Sends keys to the main window and answers the file dialog that they open.
file_command()
{
    local keys=$1 title=$2 path=$3
    is_running "$BELVANE_PID" || fail "the program is not running before $keys ($path)"
    send_keys "$MAIN" "$keys"
    answer_file_dialog "$title" "$path"
}
open_list()
{
    file_command ctrl+o Open "$1"
}
# Save As to a new file; waits until it is written.
save_list_as()
{
    file_command ctrl+shift+s "Save As" "$1"
    wait_until 10 "Save As writing $(basename "$1")" test -s "$1"
}
first_line()
{
    head -n 1 "$1" | tr -d '\r'
}
# After a damaged file: the program runs, shows no error box and no second window, and still answers.
check_alive()
{
    local what=$1 out=$2
    is_running "$BELVANE_PID" || fail "the program ended on opening $what"
    wait_until 5 "only the main window showing after opening $what" _shows_only "$BELVANE_PID" "$MAIN"
    save_list_as "$out"
}

start_display
start_window_manager
install_belvane
start_belvane
MAIN=$(wait_for_window Belvane 15)

open_list "$WORK/list.txt"
save_list_as "$WORK/first.txt"
same_file "$WORK/list.txt" "$WORK/first.txt" "Open then Save As"
note "Open then Save As gives the list back byte for byte (5 alarms)"

send_keys "$MAIN" ctrl+n
save_list_as "$WORK/new.txt"
[ "$(cat "$WORK/new.txt")" = $'0\r' ] || fail "New did not empty the list: $(first_line "$WORK/new.txt") alarms saved"
open_list "$WORK/first.txt"
save_list_as "$WORK/second.txt"
same_file "$WORK/first.txt" "$WORK/second.txt" "New, Open of the saved list, Save As"
note "after New, Open of the saved list and Save As give the same bytes"

sed 's/\r$//' "$WORK/list.txt" >"$WORK/lf.txt"
open_list "$WORK/lf.txt"
save_list_as "$WORK/from-lf.txt"
same_file "$WORK/list.txt" "$WORK/from-lf.txt" "a list with LF line ends"
note "a list with LF line ends saves as the same list"

# Damaged files: name, how it is made, the count line expected in what Save As writes afterwards
# (empty: anything).
size=$(stat -c %s "$WORK/first.txt")
head -c $((size / 2)) "$WORK/first.txt" >"$WORK/cut.txt"
{ printf '2147483647\r\n'; tail -n +2 "$WORK/first.txt"; } >"$WORK/huge.txt"
random_bytes()
{
    python3 -c 'import random, sys; random.seed(int(sys.argv[1])); sys.stdout.buffer.write(random.randbytes(65536))' "$1"
}
random_bytes 8 >"$WORK/junk.txt"
{ printf '3\r\n'; random_bytes 9; } >"$WORK/junk-texts.txt"
: >"$WORK/empty.txt"
{ printf -- '-5\r\n'; tail -n +2 "$WORK/first.txt"; } >"$WORK/negative.txt"
for damaged in cut:5 huge:1005 junk: junk-texts:3 empty:0 negative:0; do
    name=${damaged%%:*} count=${damaged#*:}
    open_list "$WORK/$name.txt"
    check_alive "$name.txt" "$WORK/$name-saved.txt"
    [ -z "$count" ] || [ "$(first_line "$WORK/$name-saved.txt")" = "$count" ] \
        || fail "after opening $name.txt Save As wrote $(first_line "$WORK/$name-saved.txt") alarms, not $count"
    note "$name.txt opens; the program answers and saves ${count:-what it read}${count:+ alarms}"
done

# Whatever bytes the texts hold, the list saved from random bytes reads and saves the same again.
open_list "$WORK/junk-texts-saved.txt"
save_list_as "$WORK/junk-texts-again.txt"
same_file "$WORK/junk-texts-saved.txt" "$WORK/junk-texts-again.txt" "a list of random texts, opened and saved again"
note "a list of random texts opens and saves byte for byte"

# A damaged file replaced the list; the good one comes back whole.
open_list "$WORK/first.txt"
save_list_as "$WORK/last.txt"
same_file "$WORK/first.txt" "$WORK/last.txt" "Open of the good list after the damaged ones"

send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 5 "the program after Ctrl+X"
[ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
note "passed"
