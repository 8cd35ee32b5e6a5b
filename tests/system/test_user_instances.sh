#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program started as its menu entry starts it (the desktop entry's Exec through PATH):
# ten starts at the same moment leave exactly one copy running with one window; a copy from the build
# tree, started while the installed one runs, ends at once without a window (the two share the lock);
# after that copy exits, the menu entry starts the program again.
source "$(dirname "$0")/lib.sh" "${1:-}"

command -v cmake >/dev/null || fail "cmake is not installed (bash tools/deps.sh test installs it)"

start_display
install_belvane
entry=$INSTALL_PREFIX/share/applications/belvane.desktop
[ -s "$entry" ] || fail "cmake --install put no desktop entry at $entry"
# A launcher starting the entry without a file drops its field code (%f).
EXEC=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[fFuU]//g')
[ -n "$EXEC" ] || fail "the desktop entry has no Exec line"
[ "$(PATH=$INSTALL_PREFIX/bin:$PATH command -v "${EXEC%% *}")" = "$INSTALL_PREFIX/bin/belvane" ] \
    || fail "the desktop entry's Exec ($EXEC) does not find the installed program"
export PATH=$INSTALL_PREFIX/bin:$PATH

# shellcheck disable=SC2086 # the Exec line is split into words, as a launcher splits it
start_together 10 $EXEC
wait_until 15 "all but one of ten copies started together ending" at_most_one_running "${COPIES[@]}"
[ "$(running_of "${COPIES[@]}")" = 1 ] || fail "none of ten copies started together is running"
for pid in "${COPIES[@]}"; do
    is_running "$pid" && survivor=$pid
done
window=$(wait_for_window Belvane 15)
sleep 0.5
[ "$(window_count Belvane)" = 1 ] || fail "$(window_count Belvane) windows titled Belvane after ten starts"
[ "$(window_pid "$window")" = "$survivor" ] || fail "the one window is not the surviving copy's"
[ "$(readlink "/proc/$survivor/exe")" = "$INSTALL_PREFIX/bin/belvane" ] || fail "the surviving copy is not the installed program"
for pid in "${COPIES[@]}"; do
    [ "$pid" = "$survivor" ] && continue
    wait_for_exit "$pid" 5 "a copy that lost the start"
    [ "$EXIT_STATUS" = 0 ] || fail "a copy that lost the start ended with status $EXIT_STATUS"
done
note "of ten starts of the menu entry at the same moment, exactly one runs, with one window"

BELVANE=$BUILT_BELVANE start_belvane
wait_for_exit "$BELVANE_PID" 3 "a build-tree copy started while the installed one runs"
[ "$EXIT_STATUS" = 0 ] || fail "the build-tree copy ended with status $EXIT_STATUS"
is_running "$survivor" || fail "the installed copy ended when the build-tree copy started"
[ "$(windows_named Belvane)" = "$window" ] || fail "the windows changed when the build-tree copy started"
note "a build-tree copy ends at once while the installed one runs"

send_keys "$window" ctrl+x
wait_for_exit "$survivor" 5 "the installed copy after Ctrl+X"
# shellcheck disable=SC2086
start_together 1 $EXEC
window=$(wait_for_window Belvane 15)
[ "$(window_pid "$window")" = "${COPIES[0]}" ] || fail "the menu entry did not start the program again after Exit"
note "after Exit the menu entry starts the program again"
note "passed"
