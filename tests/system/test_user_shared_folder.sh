#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two users of one group, V and M, and their group folder (setgid, 2775, no sticky bit); Belvane runs
# as V under umask 000, M does what any member may. The folders Belvane makes for itself are 0700. A
# link M plants at V's list is refused with its text and a log line, and V's private file keeps its
# bytes; a file of M's (0666) in the place of V's 0600 list is refused, not written. While M swaps
# the list's name with a link to V's private file as fast as he can, each of V's saves is refused or
# written to a file at the list's name with the list's owner, group and mode, never through the link,
# and each refusal logs one line. A hard link M makes under the hidden recovery name is no left-over
# copy: V's next start tells of none and the team's list keeps its mode. A save keeps an ACL entry
# that shuts M out; a new file in a folder with a default ACL gets the mode the shell gives it. With
# the state folder opened to others, SIGTERM keeps the unsaved alarms in the runtime folder's own
# folder, made 0700. The users and the group are removed at the end.
source "$(dirname "$0")/lib.sh" "${1:-}"

[ "$(id -u)" = 0 ] || skip "two users and a group take root to make"
for tool in openbox setpriv useradd userdel groupadd groupdel setfacl getfacl python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

V=bvv$$
M=bvm$$
GROUP=bvg$$
chmod 0711 "$WORK"
groupadd "$GROUP" || fail "could not make the group $GROUP"
at_exit groupdel "$GROUP"
for user in "$V" "$M"; do
    useradd -M -N -g "$GROUP" -d "$WORK/$user" -s /usr/sbin/nologin "$user" || fail "could not make the user $user"
    at_exit userdel "$user"
    mkdir -m 0700 "$WORK/$user"
    chown "$user:$GROUP" "$WORK/$user"
done
VHOME=$WORK/$V
SHARED=$WORK/group
install -d -m 2775 -o root -g "$GROUP" "$SHARED"
note "users $V and $M in group $GROUP, the group folder $SHARED (2775)"

# Runs a command as a user, with no more of the environment than a login gives.
as_user()
{
    local user=$1
    shift
    setpriv --reuid="$user" --regid="$GROUP" --init-groups \
        env -i PATH=/usr/bin:/bin HOME="$WORK/$user" LANG=C.UTF-8 "$@"
}
# A file V writes in the shell, with umask 002: as_v_file PATH MODE CONTENT
v_file()
{
    as_user "$V" sh -c 'umask 002; printf "%s" "$2" >"$0" && chmod "$1" "$0"' "$1" "$2" "$3" \
        || fail "V could not write $1"
}
owner_group_mode()
{
    stat -c '%U:%G %a' "$1"
}

# Belvane as V: its own runtime folder, the test's X server, umask 000.
mkdir -m 0700 "$VHOME/runtime"
chown "$V:$GROUP" "$VHOME/runtime"
start_v()
{
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    LOG=$WORK/belvane.$BELVANE_COPIES.log
    spawn "$LOG" setpriv --reuid="$V" --regid="$GROUP" --init-groups \
        env -i PATH=/usr/bin:/bin HOME="$VHOME" LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$VHOME/runtime" \
        QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-session-bus" \
        sh -c 'umask 000; exec "$@"' belvane "$BELVANE" "$@"
    BELVANE_PID=$SPAWNED_PID
    MAIN=$(wait_for_window Belvane 15)
}
other_windows()
{
    windows_of "$BELVANE_PID" | grep -vx "$MAIN" || true
}
has_other_window()
{
    [ -n "$(other_windows)" ]
}
has_no_other_window()
{
    [ -z "$(other_windows)" ]
}
# Ctrl+S, and the error box it brings up (closed with Enter); fails without one.
save_refused()
{
    local what=$1
    send_keys "$MAIN" ctrl+s
    wait_until 5 "an error box on saving $what" has_other_window
    send_keys "$(other_windows | head -n 1)" Return
    wait_until 5 "the error box closing on Enter" has_no_other_window
}
refusals_logged()
{
    grep -c "The alarms were not saved:" "$LOG" || true
}
open_list()
{
    send_keys "$MAIN" ctrl+o
    answer_file_dialog Open "$1"
    has_no_other_window || fail "opening $1 brought up a box"
}

AWAY=$(LC_ALL=C date -d "@$(($(date +%s) + 12 * 3600))" '+%I:%M:%S %p')
LIST=$(printf '%s\r\n' 1 Daily "$AWAY" 'Team stand-up' alarm.wav 0 -2 0 0 5)
v_file "$SHARED/alarms.txt" 0664 "$LIST"
v_file "$VHOME/.private" 0600 "V's private notes"
v_file "$VHOME/important.txt" 0600 "V's important file"
cp "$VHOME/.private" "$WORK/private.before"
cp "$VHOME/important.txt" "$WORK/important.before"

start_display
start_window_manager

# Belvane's own folders, made under umask 000.
start_v "$SHARED/alarms.txt"
wait_until 10 "the state folder being made" test -d "$VHOME/.local/state/belvane"
for folder in .cache .cache/belvane .local .local/state .local/state/belvane; do
    [ "$(stat -c %a "$VHOME/$folder")" = 700 ] || fail "~/$folder is $(stat -c %a "$VHOME/$folder") under umask 000"
done
note "under umask 000 every folder Belvane made is 0700"

# M plants a link to V's private file at the list's name.
as_user "$M" ln -sfn "$VHOME/.private" "$SHARED/alarms.txt"
save_refused "through M's link"
grep -q "$SHARED/alarms.txt is a link made by another user; it was left as it was." "$LOG" \
    || fail "the log does not name the link: $(tail -n 3 "$LOG")"
same_file "$WORK/private.before" "$VHOME/.private" "after a save through M's link"
[ "$(owner_group_mode "$VHOME/.private")" = "$V:$GROUP 600" ] || fail "the private file is $(owner_group_mode "$VHOME/.private")"
[ -L "$SHARED/alarms.txt" ] || fail "M's link was replaced"
note "M's link is refused with its text and a log line; V's private file is as it was"

# M puts a file of his own, open to all, in the place of V's private list.
as_user "$M" rm -f "$SHARED/alarms.txt"
v_file "$SHARED/mine.txt" 0600 "$LIST"
open_list "$SHARED/mine.txt"
as_user "$M" sh -c 'printf "0\r\n" >"$0.new" && chmod 0666 "$0.new" && mv -f "$0.new" "$0"' "$SHARED/mine.txt"
save_refused "over M's file"
grep -q "$SHARED/mine.txt was replaced by another file, or removed, since it was opened or saved" "$LOG" \
    || fail "the log does not say the file was replaced: $(tail -n 3 "$LOG")"
[ "$(cat "$SHARED/mine.txt")" = $'0\r' ] || fail "V's list went into M's file"
note "M's file in the place of V's is refused, not written"

# The swap loop: M exchanges the list's name with his link to V's important file.
v_file "$SHARED/alarms.txt" 0664 "$LIST"
open_list "$SHARED/alarms.txt"
as_user "$M" ln -s "$VHOME/important.txt" "$SHARED/planted"
before=$(refusals_logged)
spawn "$WORK/swap.log" setpriv --reuid="$M" --regid="$GROUP" --init-groups env -i PATH=/usr/bin:/bin python3 -c '
import ctypes, os, sys, time
libc = ctypes.CDLL(None, use_errno=True)
a, b, stop, counted = (os.fsencode(arg) for arg in sys.argv[1:5])
swaps, deadline = 0, time.monotonic() + 60
while not os.path.exists(stop) and time.monotonic() < deadline:
    # renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)
    if libc.renameat2(-100, a, -100, b, 2) == 0:
        swaps += 1
    # Tens of thousands a second, without taking a whole core of a shared machine.
    if swaps % 64 == 0:
        time.sleep(0.001)
with open(counted, "w") as out:
    out.write(str(swaps))
' "$SHARED/alarms.txt" "$SHARED/planted" "$WORK/stop-swapping" "$WORK/$M/swaps"
SWAPPER=$SPAWNED_PID
boxes=0
for save in $(seq 1 30); do
    send_keys "$MAIN" ctrl+s
    sleep 0.3
    while has_other_window; do
        send_keys "$(other_windows | head -n 1)" Return
        boxes=$((boxes + 1))
        wait_until 5 "the error box closing on Enter (save $save)" has_no_other_window
        sleep 0.1
    done
done
touch "$WORK/stop-swapping"
wait_for_exit "$SWAPPER" 10 "the swap loop"
sleep 0.5
while has_other_window; do
    send_keys "$(other_windows | head -n 1)" Return
    boxes=$((boxes + 1))
    wait_until 5 "the last error box closing" has_no_other_window
done
swaps=$(cat "$WORK/$M/swaps")
[ "$swaps" -ge 300 ] || fail "only $swaps swaps happened while V saved"
same_file "$WORK/important.before" "$VHOME/important.txt" "after the swap loop"
[ "$(owner_group_mode "$VHOME/important.txt")" = "$V:$GROUP 600" ] \
    || fail "V's important file is $(owner_group_mode "$VHOME/important.txt")"
for name in alarms.txt planted; do
    [ -L "$SHARED/$name" ] && continue
    [ "$(owner_group_mode "$SHARED/$name")" = "$V:$GROUP 664" ] \
        || fail "$name is $(owner_group_mode "$SHARED/$name") after the swap loop, not $V:$GROUP 664"
    grep -q "Team stand-up" "$SHARED/$name" || fail "$name lost the list in the swap loop"
done
logged=$(($(refusals_logged) - before))
[ "$logged" = "$boxes" ] || fail "$boxes saves were refused in the swap loop, $logged logged"
note "$swaps swaps, 30 saves, $boxes refused and logged: V's important file as it was, the list V:$GROUP 664"

# M gives the team's list a second name, the one a start looks at for left-over alarms.
send_keys "$MAIN" ctrl+x
wait_for_exit "$BELVANE_PID" 10 "the program after Ctrl+X"
v_file "$SHARED/team.txt" 0664 "$LIST"
as_user "$M" ln "$SHARED/team.txt" "$SHARED/.unsaved-alarms.txt"
start_v "$SHARED/team.txt"
sleep 1.5
has_no_other_window || fail "the start on team.txt showed a box (the hard link taken for left-over alarms?)"
[ "$(stat -c '%a %h' "$SHARED/team.txt")" = "664 2" ] || fail "team.txt is $(stat -c '%a %h' "$SHARED/team.txt")"
[ -e "$SHARED/.unsaved-alarms.txt" ] || fail "M's second name was moved"
as_user "$M" cat "$SHARED/team.txt" >/dev/null || fail "M can no longer read the team's list"
note "M's hard link is no left-over copy: nothing told, the list 0664 with both names"

# An ACL entry that shuts M out stays after a save.
v_file "$SHARED/acl.txt" 0640 "$LIST"
as_user "$V" setfacl -m "u:$M:---" "$SHARED/acl.txt"
getfacl -p "$SHARED/acl.txt" 2>/dev/null | grep -v '^# file' >"$WORK/acl.before"
open_list "$SHARED/acl.txt"
send_keys "$MAIN" ctrl+s
sleep 0.5
has_no_other_window || fail "saving acl.txt brought up a box"
getfacl -p "$SHARED/acl.txt" 2>/dev/null | grep -v '^# file' >"$WORK/acl.after"
same_file "$WORK/acl.before" "$WORK/acl.after" "the ACL after a save"
! as_user "$M" cat "$SHARED/acl.txt" >/dev/null 2>&1 || fail "M reads acl.txt after a save"
note "a save keeps the ACL entry that shuts M out"

# A new file in a folder whose default ACL shuts others out: the mode the shell gives.
install -d -m 2775 -o root -g "$GROUP" "$SHARED/team"
setfacl -d -m o::--- "$SHARED/team"
as_user "$V" sh -c 'umask 002; : >"$0"' "$SHARED/team/shell.txt"
save_as "$SHARED/team/new.txt"
[ "$(stat -c %a "$SHARED/team/new.txt")" = "$(stat -c %a "$SHARED/team/shell.txt")" ] \
    || fail "a new file is $(stat -c %a "$SHARED/team/new.txt"), the shell's $(stat -c %a "$SHARED/team/shell.txt")"
note "a new file takes the folder's default ACL: $(stat -c %a "$SHARED/team/new.txt"), as the shell's"

# The state folder opened to others is not used: SIGTERM keeps the alarms in the runtime folder's.
chmod 0777 "$VHOME/.local/state/belvane"
send_keys "$MAIN" Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "Unsaved"
xdotool key Return
sleep 0.3
kill -TERM "$BELVANE_PID"
wait_for_exit "$BELVANE_PID" 10 "the program after SIGTERM"
kept=$VHOME/runtime/belvane/unsaved-alarms.txt
grep -q "kept in $kept" "$LOG" || fail "the alarms did not go to the runtime folder: $(tail -n 3 "$LOG")"
[ "$(stat -c %a "$VHOME/runtime/belvane")" = 700 ] || fail "the runtime folder's own is $(stat -c %a "$VHOME/runtime/belvane")"
[ "$(stat -c %a "$kept")" = 600 ] || fail "the kept file is $(stat -c %a "$kept")"
[ ! -e "$VHOME/.local/state/belvane/unsaved-alarms.txt" ] || fail "the alarms went into the open state folder"
note "the open state folder is not used; the runtime folder's own, made 0700 under umask 000, takes the alarms"
note "passed"
