# SPDX-License-Identifier: GPL-3.0-or-later
# Harness for the system tests: the real binary under a private X server, with a private runtime
# folder and home, and on demand a window manager, a notification-area tray and a PulseAudio server
# with a null sink.
#
#   source "$(dirname "$0")/lib.sh" "$1"     # $1: the belvane binary (ctest passes it)
#   start_display                            # private Xvfb on a free display; exports DISPLAY
#   start_belvane; pid=$BELVANE_PID          # a copy of the program, its output in $WORK
#   id=$(wait_for_window Belvane 10)         # a mapped window with exactly that title
#   send_keys "$id" ctrl+x                   # keys as a user types them
#   wait_for_exit "$pid" 3 "the program"     # sets EXIT_STATUS
#
# On demand: start_window_manager (openbox), close_window ID (the close box's request), start_tray
# (trayer), start_pulse (only sink: belvane_sink; exports PULSE_SERVER), start_recording FILE /
# stop_recording / sound_rms FILE / has_sound FILE (the sink's monitor gives no samples at all while
# nothing plays), screenshot FILE [ID], wait_until SECONDS "what" command..., spawn LOG command...
# For the user's journeys: install_belvane (cmake --install into the work folder; start_belvane then
# runs the installed copy), clipboard_text, copy_text PATTERN "what" (Ctrl+A, Ctrl+C in the focused
# box, the clipboard emptied first), answer_file_dialog TITLE PATH, save_as PATH (in $MAIN),
# same_file A B "what", start_session_bus, start_accessibility_bus (then atspi ...), wm_state ID /
# map_state ID, tray_icons_of PID, settled_tray_icon PID (the one to click); for alarm lists,
# day_of, time_of, once_alarm, daily_alarm.
# For the single-instance rule: start_together N [COMMAND...] (sets COPIES), running_of PID...,
# at_most_one_running PID...
# at_exit COMMAND... runs a command at the end, after every process started here has ended (to remove
# what a test made outside the work folder); skip "why" ends a test that cannot run here as skipped.
# For clocks that move: start_belvane_faked wall|all [ARGS...] (libfaketime, moved by $WORK/faketime).
# For boxes beside the window: windows_besides PID MAIN, notice_text PID MAIN PATTERN.
#
# Every wait is bounded and names what did not happen; every process started here is ended on exit,
# with its process group. Nothing here depends on the wall-clock second a test starts at.
# Set BELVANE_KEEP_WORK=1 to keep the work folder (logs, recordings, screenshots) for a look; a
# failure then also leaves failure.png and failure.txt (the windows shown) there.

set -euo pipefail

BELVANE=${1:-}
SYSTEM_TEST=$(basename "$0" .sh)
SYSTEM_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
STARTED_PIDS=()

fail()
{
    echo "FAIL: $SYSTEM_TEST: $*" >&2
    [ "${BELVANE_KEEP_WORK:-0}" = 1 ] && _failure_snapshot
    local log
    for log in "${WORK:-/nonexistent}"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log") (last lines)" >&2
        tail -n 20 "$log" >&2
    done
    exit 1
}

# What the screen showed when a test failed, for a kept work folder: failure.png and failure.txt
# (the focused and the active window, and every mapped window with its title).
_failure_snapshot()
{
    [ -n "${DISPLAY:-}" ] && [ -d "${WORK:-}" ] || return 0
    import -window root "$WORK/failure.png" 2>/dev/null || true
    {
        echo "focus $(xdotool getwindowfocus 2>&1), active $(xdotool getactivewindow 2>&1)"
        local id
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
            echo "$id pid $(xdotool getwindowpid "$id" 2>/dev/null || true): $(xdotool getwindowname "$id" 2>/dev/null || true)"
        done
    } >"$WORK/failure.txt" 2>&1
}

note()
{
    echo "$SYSTEM_TEST: $*"
}

# Ends the test as skipped (ctest's SKIP_RETURN_CODE), saying why.
skip()
{
    echo "SKIP: $SYSTEM_TEST: $*"
    exit 77
}

EXIT_COMMANDS=()
at_exit()
{
    EXIT_COMMANDS+=("$(printf '%q ' "$@")")
}

# Ends every process started here, politely first, and removes the work folder.
cleanup_started()
{
    local status=$?
    exec 2>/dev/null
    local pid i
    # Each was started as the leader of its own process group: the group goes, children included.
    for ((i = ${#STARTED_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${STARTED_PIDS[i]}
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED_PIDS[@]}"; do
        for _ in $(seq 1 30); do
            kill -0 -- "-$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    local command
    for ((i = ${#EXIT_COMMANDS[@]} - 1; i >= 0; i--)); do
        command=${EXIT_COMMANDS[i]}
        eval "$command" || true
    done
    if [ -n "${WORK:-}" ] && [ -d "$WORK" ]; then
        if [ "${BELVANE_KEEP_WORK:-0}" = 1 ]; then
            echo "$SYSTEM_TEST: work folder kept: $WORK"
        else
            rm -rf "$WORK"
        fi
    fi
    exit "$status"
}
trap cleanup_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Remembers a background process so that the exit trap ends it (and its process group).
track()
{
    STARTED_PIDS+=("$1")
}

# Runs a command in the background as the leader of a new process group (setsid does not fork
# here: a background child of a script is no group leader), so that cleanup can end it whole.
# Sets SPAWNED_PID. Usage: spawn LOGFILE command [args...]
spawn()
{
    local log=$1
    shift
    setsid "$@" >"$log" 2>&1 &
    SPAWNED_PID=$!
    track "$SPAWNED_PID"
}

[ -n "$BELVANE" ] || fail "no binary given: run as $0 path/to/belvane"
[ -x "$BELVANE" ] || fail "not an executable: $BELVANE"
BELVANE=$(cd "$(dirname "$BELVANE")" && pwd)/$(basename "$BELVANE")
for tool in Xvfb xdotool xprop python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (bash tools/deps.sh test installs it)"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/belvane-$SYSTEM_TEST.XXXXXX")
chmod 700 "$WORK"
mkdir -m 700 "$WORK/runtime" "$WORK/home"
export XDG_RUNTIME_DIR=$WORK/runtime
export HOME=$WORK/home
# Every base folder in the private home, so that tests side by side share none, nor the user's own;
# the state folder (recovery files, the last second watched) by its default, $HOME/.local/state, as
# most desktops leave it.
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
unset XDG_STATE_HOME
# No session bus: the tray then speaks the X11 protocol to trayer, and nothing reaches the host's bus.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER QT_QPA_PLATFORMTHEME
cd "$WORK"

# Polls a command until it succeeds: wait_until SECONDS "what should happen" command [args...]
wait_until()
{
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    # Quiet: bash reports a child killed by a signal on stderr after the next command it runs.
    until { "$@"; } 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "within $seconds s: $what did not happen"
        { sleep 0.05; } 2>/dev/null
    done
}

# A private X server on a free display, found by the server itself (-displayfd).
start_display()
{
    local file=$WORK/display
    : >"$file"
    spawn "$WORK/xvfb.log" Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$file"
    wait_until 10 "the X server reporting its display number" test -s "$file"
    export DISPLAY=:$(head -n 1 "$file")
    wait_until 10 "the X server $DISPLAY accepting clients" xdotool getdisplaygeometry >/dev/null 2>&1
}

# Starts a copy of the program and sets BELVANE_PID (not in a $(...) subshell: the copy must be a
# child of the test itself). Output goes to belvane.N.log in the work folder.
BELVANE_COPIES=0
BELVANE_PID=
start_belvane()
{
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    spawn "$WORK/belvane.$BELVANE_COPIES.log" "$BELVANE" "$@"
    BELVANE_PID=$SPAWNED_PID
}

# Ids of the mapped windows whose title is exactly the given text.
windows_named()
{
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
}

window_count()
{
    windows_named "$1" | grep -c . || true
}

# Waits for a mapped window with exactly this title; prints its id.
wait_for_window()
{
    local title=$1 seconds=${2:-10}
    wait_until "$seconds" "a window titled \"$title\" being mapped" _has_window "$title"
    windows_named "$title" | head -n 1
}
_has_window()
{
    [ -n "$(windows_named "$1")" ]
}

# The pid that owns a window (_NET_WM_PID).
window_pid()
{
    xdotool getwindowpid "$1" 2>/dev/null || true
}

# Waits for a process to end; its exit status is stored in EXIT_STATUS.
wait_for_exit()
{
    local pid=$1 seconds=${2:-5} what=${3:-process $1}
    wait_until "$seconds" "$what ending" _has_ended "$pid"
    EXIT_STATUS=0
    { wait "$pid"; } 2>/dev/null || EXIT_STATUS=$?
}
_has_ended()
{
    ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ]
}

is_running()
{
    kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" != Z ]
}

# Gives a window the keyboard focus and types keys into it as a user would (XTEST, so that a
# popup menu that grabs the keyboard receives them too): send_keys WINDOW ctrl+x ...
send_keys()
{
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" >/dev/null 2>&1 \
        || fail "could not give window $window the keyboard focus"
    xdotool key --clearmodifiers "$@"
}

# Ids of the mapped windows of a process (its popups and dialogs included).
windows_of()
{
    xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

screenshot()
{
    local file=$1 window=${2:-root}
    import -window "$window" "$file"
}

# A notification-area host (trayer) that owns the X11 system-tray selection.
start_tray()
{
    command -v trayer >/dev/null || fail "trayer is not installed (bash tools/deps.sh test installs it)"
    spawn "$WORK/trayer.log" trayer --edge top --align right --widthtype request --height 24 --SetDockType true
    wait_until 10 "trayer taking the system-tray selection" _tray_owned
}
_tray_owned()
{
    python3 "$SYSTEM_DIR/x11.py" tray-owned
}

# A window manager (openbox), for title bars, the close box and Alt+F4 as a user has them.
start_window_manager()
{
    command -v openbox >/dev/null || fail "openbox is not installed (bash tools/deps.sh test installs it)"
    spawn "$WORK/openbox.log" openbox --sm-disable
    wait_until 10 "the window manager starting" _window_manager_running
}
_window_manager_running()
{
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Asks a window to close (WM_DELETE_WINDOW), as the close box of a window manager does.
close_window()
{
    python3 "$SYSTEM_DIR/x11.py" close "$1" || fail "could not send the close request to window $1"
}

# A private PulseAudio server whose only sink is the null sink belvane_sink; exports PULSE_SERVER.
start_pulse()
{
    command -v pulseaudio >/dev/null || fail "pulseaudio is not installed (bash tools/deps.sh test installs it)"
    # -n: no default configuration; --system=false lets it run for root as an ordinary user daemon.
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    spawn "$WORK/pulse.log" pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=false --log-target=stderr --log-level=warning \
        --load="module-null-sink sink_name=belvane_sink" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native"
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    wait_until 10 "PulseAudio answering on $PULSE_SERVER" _pulse_ready
    pactl set-default-sink belvane_sink
}
_pulse_ready()
{
    pactl list short sinks 2>/dev/null | grep -q belvane_sink
}

# Records what the null sink plays: start_recording FILE ... stop_recording
RECORDER_PID=
start_recording()
{
    local file=$1
    # Short fragments: on SIGINT parecord drops what it has not written yet.
    spawn "$WORK/parecord.log" parecord --device=belvane_sink.monitor --file-format=wav --format=s16le \
        --rate=44100 --channels=2 --latency-msec=20 "$file"
    RECORDER_PID=$SPAWNED_PID
    wait_until 5 "parecord connecting to the sink's monitor" _recording_connected
}
_recording_connected()
{
    pactl list short source-outputs 2>/dev/null | grep -q .
}
stop_recording()
{
    [ -n "$RECORDER_PID" ] || fail "stop_recording without start_recording"
    kill -INT "$RECORDER_PID" 2>/dev/null || true
    wait_for_exit "$RECORDER_PID" 5 "parecord"
    RECORDER_PID=
}

# RMS amplitude (0 to 1) of a recording; silence, and a recording that holds no samples, give 0.
sound_rms()
{
    sox "$1" -n stat 2>&1 | awk '/^RMS +amplitude/ { r = $3 } END { print (r ~ /^[0-9.]+$/) ? r : 0 }'
}

# Length of a recording in seconds.
sound_length()
{
    sox "$1" -n stat 2>&1 | awk '/^Length/ { l = $3 } END { print (l ~ /^[0-9.]+$/) ? l : 0 }'
}

# Whether a recording holds sound louder than a threshold (default 0.001).
has_sound()
{
    local rms
    rms=$(sound_rms "$1")
    [ -n "$rms" ] && awk -v r="$rms" -v t="${2:-0.001}" 'BEGIN { exit !(r > t) }'
}

# Installs the program from the build folder of the given binary into PREFIX (default: the work
# folder's "prefix"), as `cmake --install` installs it for a user; from then on start_belvane runs
# PREFIX/bin/belvane (BUILT_BELVANE keeps the build tree's copy). Sets INSTALL_PREFIX.
install_belvane()
{
    local prefix=${1:-$WORK/prefix} build_dir
    build_dir=$(dirname "$BELVANE")
    until [ -f "$build_dir/CMakeCache.txt" ]; do
        [ "$build_dir" != / ] || fail "no build folder (CMakeCache.txt) above $BELVANE to install from"
        build_dir=$(dirname "$build_dir")
    done
    cmake --install "$build_dir" --prefix "$prefix" >"$WORK/install.log" 2>&1 \
        || fail "cmake --install $build_dir --prefix $prefix failed: $(tail -n 5 "$WORK/install.log")"
    [ -x "$prefix/bin/belvane" ] || fail "cmake --install put no program at $prefix/bin/belvane"
    INSTALL_PREFIX=$prefix
    BUILT_BELVANE=$BELVANE
    BELVANE=$prefix/bin/belvane
}

# The clipboard's text as its owner hands it to a paste; empty when nobody owns it.
clipboard_text()
{
    python3 "$SYSTEM_DIR/x11.py" clipboard 2>/dev/null || true
}

# Copies the whole text of the box that has the keyboard focus, as a user does (Ctrl+A, Ctrl+C), and
# prints it once it matches an extended regular expression. The clipboard is emptied first, so an
# earlier copy is never taken for this one; a copy can miss (the clock's box is rewritten every
# second, which drops the selection), so it tries again for up to 5 s.
copy_text()
{
    local pattern=$1 what=$2 deadline=$((SECONDS + 5)) text=
    while :; do
        python3 "$SYSTEM_DIR/x11.py" clipboard-clear || fail "could not empty the clipboard"
        xdotool key --clearmodifiers ctrl+a ctrl+c
        text=$(clipboard_text)
        if grep -Eqx -- "$pattern" <<<"$text"; then
            printf '%s\n' "$text"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "within 5 s: copying $what did not give text like /$pattern/ (last: \"$text\")"
        sleep 0.2
    done
}

# Answers the program's file dialog (Qt's own, not the desktop's) as a user does: the file-name box
# has the focus, so select what it offers, type the full path and press Enter. Returns once the
# dialog and the pop-ups it opened (the name completer, which grabs the keyboard) are gone, so that
# the next keys reach the window below.
answer_file_dialog()
{
    local title=$1 path=$2 dialog owner others
    dialog=$(wait_for_window "$title" 10)
    owner=$(window_pid "$dialog")
    others=$(windows_of "$owner" | grep -vx "$dialog" || true)
    send_keys "$dialog" ctrl+a
    xdotool type --delay 5 -- "$path"
    xdotool key Return
    wait_until 10 "the \"$title\" dialog and its pop-ups closing after Enter on $path" _shows_only "$owner" "$others"
}
# Whether a process shows no windows beyond the given list (one id a line).
_shows_only()
{
    local id
    for id in $(windows_of "$1"); do
        grep -qx -- "$id" <<<"$2" || return 1
    done
}
_has_no_window()
{
    [ -z "$(windows_named "$1")" ]
}

# Fails unless the two files hold the same bytes; $3 says what was compared.
same_file()
{
    cmp -s "$1" "$2" || fail "$3: $(basename "$2") differs from $(basename "$1"): $(cmp "$1" "$2" 2>&1 | head -n 1)"
}

# Save As (Ctrl+Shift+S) in the window $MAIN to a new file, waited for until the file is written.
save_as()
{
    send_keys "$MAIN" ctrl+shift+s
    answer_file_dialog "Save As" "$1"
    wait_until 10 "Save As writing $(basename "$1")" test -s "$1"
}

# A private session bus that starts nothing by itself (only what a test starts answers), open to
# monitors; exports DBUS_SESSION_BUS_ADDRESS.
start_session_bus()
{
    cat >"$WORK/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$WORK/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    : >"$WORK/bus-address"
    spawn "$WORK/dbus.log" dbus-daemon --config-file="$WORK/session.conf" --nofork --nopidfile --print-address=3 \
        3>"$WORK/bus-address"
    wait_until 10 "the session bus starting" test -s "$WORK/bus-address"
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus-address")
}

# The accessibility bus that desktops start beside the session bus (at-spi2-core's launcher), for a
# test that presses controls as a screen reader does: atspi ready|press|enabled PID ... (atspi.py).
# Starts the private session bus first when the test has none yet; the program started afterwards
# joins it.
start_accessibility_bus()
{
    local launcher=/usr/libexec/at-spi-bus-launcher
    command -v dbus-send >/dev/null || fail "dbus-send is not installed (bash tools/deps.sh test installs it)"
    [ -x "$launcher" ] || fail "at-spi-bus-launcher is not installed (bash tools/deps.sh test installs at-spi2-core)"
    # Debian's python3, which python3-pyatspi installs into.
    PYTHON_ATSPI=/usr/bin/python3
    [ -x "$PYTHON_ATSPI" ] || PYTHON_ATSPI=python3
    "$PYTHON_ATSPI" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed (bash tools/deps.sh test installs it)"
    [ -s "$WORK/bus-address" ] || start_session_bus
    spawn "$WORK/a11y-bus.log" "$launcher" --launch-immediately
    wait_until 10 "the accessibility bus answering GetAddress" _accessibility_bus_up
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
_accessibility_bus_up()
{
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
}
atspi()
{
    "$PYTHON_ATSPI" "$SYSTEM_DIR/atspi.py" "$@"
}

# A window's WM_STATE: "Normal", "Iconic", or nothing for a withdrawn (hidden) window.
wm_state()
{
    xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ { print $3 }' || true
}

# "IsViewable", "IsUnMapped" or "IsUnviewable".
map_state()
{
    xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ { print $3 }' || true
}

# The icons of a process that trayer has docked and shows.
tray_icons_of()
{
    local owner=$1 panel id
    for panel in $(xdotool search --classname '^panel$' 2>/dev/null || true); do
        for id in $(xwininfo -tree -id "$panel" 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' || true); do
            [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{ print $3 }' || true)" = "$owner" ] || continue
            [ "$(map_state "$id")" = IsViewable ] || continue
            echo "$id"
        done
    done
}

# The parts of an alarm list, for tests that write one: day_of EPOCH and time_of EPOCH give the
# date and time texts the list holds; once_alarm EPOCH MESSAGE [ALERT] and daily_alarm EPOCH MESSAGE
# [ALERT] print an alarm's record (sound alarm.wav, not killed, kill time five minutes; ALERT 1 for
# its prompt). A list is its count and its records:
#   { printf '2\r\n'; once_alarm "$PILLS" 'Take the pills'; daily_alarm "$WALK" 'Walk'; } >list.txt
day_of() { LC_ALL=C date -d "@$1" +%m/%d/%Y; }
time_of() { LC_ALL=C date -d "@$1" '+%I:%M:%S %p'; }
once_alarm()
{
    printf '%s\r\n' "$(day_of "$1")" "$(time_of "$1")" "$2" alarm.wav 0 -1 "${3:-0}" 0 5
}
daily_alarm()
{
    printf '%s\r\n' Daily "$(time_of "$1")" "$2" alarm.wav 0 -2 "${3:-0}" 0 5
}

# The first docked icon of PID once the tray has placed it: mapped, at least 8x8, and at the same
# place and size over two looks 0.2 s apart (a tray that has just embedded an icon may still move or
# resize it, and a click aimed before that lands beside it). Fails after SECONDS (default 10).
settled_tray_icon()
{
    local owner=$1 seconds=${2:-10}
    wait_until "$seconds" "a docked icon of $owner settling in its place" _tray_icon_settled "$owner"
    tray_icons_of "$owner" | head -n 1
}
_icon_geometry()
{
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X|Absolute upper-left Y|Width|Height/ { printf "%s ", $NF }'
}
_tray_icon_settled()
{
    local id first second
    id=$(tray_icons_of "$1" | head -n 1)
    [ -n "$id" ] || return 1
    first=$(_icon_geometry "$id")
    sleep 0.2
    second=$(_icon_geometry "$id")
    [ -n "$first" ] && [ "$first" = "$second" ] || return 1
    set -- $first
    [ "$3" -ge 8 ] && [ "$4" -ge 8 ]
}

# Starts N copies of a command (default: the program) that all leave one barrier at the same
# moment; sets COPIES to their pids.
start_together()
{
    local count=$1 i barrier=$WORK/go.$RANDOM
    shift
    [ $# -gt 0 ] || set -- "$BELVANE"
    COPIES=()
    for ((i = 0; i < count; i++)); do
        BELVANE_COPIES=$((BELVANE_COPIES + 1))
        spawn "$WORK/belvane.$BELVANE_COPIES.log" \
            bash -c 'barrier=$1; shift; until [ -e "$barrier" ]; do sleep 0.005; done; exec "$@"' \
            barrier "$barrier" "$@"
        COPIES+=("$SPAWNED_PID")
    done
    touch "$barrier"
}

# How many of the pids still run.
running_of()
{
    local pid n=0
    for pid in "$@"; do
        is_running "$pid" && n=$((n + 1))
    done
    echo "$n"
}

at_most_one_running()
{
    [ "$(running_of "$@")" -le 1 ]
}

# A copy of the program under libfaketime, its wall clock off by what $WORK/faketime says ("+0",
# "+3600"; rewrite it while the program runs to move the clock). With "wall" only the wall clock is
# faked, as a clock set by hand moves it; with "all" the monotonic and boot-time clocks move with
# it, as they do for a process that was stopped. Sets BELVANE_PID.
# Usage: start_belvane_faked wall|all [args...]
start_belvane_faked()
{
    local clocks=$1 library
    shift
    library=$(compgen -G "/usr/lib/*/faketime/libfaketime.so.1" | head -n 1 || true)
    [ -n "$library" ] || fail "libfaketime is not installed (bash tools/deps.sh installs it)"
    [ -f "$WORK/faketime" ] || echo "+0" >"$WORK/faketime"
    # Files' times as they are: a program that sees them moved (fontconfig checking its caches) would
    # rewrite the system's caches, and every later program would find them wrong.
    local settings=(LD_PRELOAD="$library" FAKETIME_TIMESTAMP_FILE="$WORK/faketime" FAKETIME_NO_CACHE=1 NO_FAKE_STAT=1)
    [ "$clocks" = all ] || settings+=(FAKETIME_DONT_FAKE_MONOTONIC=1)
    BELVANE_COPIES=$((BELVANE_COPIES + 1))
    spawn "$WORK/belvane.$BELVANE_COPIES.log" env "${settings[@]}" "$BELVANE" "$@"
    BELVANE_PID=$SPAWNED_PID
    # libfaketime keeps a shared segment and a semaphore named by the pid, which only an orderly end
    # removes: left by a copy killed here, one would be taken up by a later process of that pid.
    at_exit rm -f "/dev/shm/faketime_shm_$BELVANE_PID" "/dev/shm/sem.faketime_sem_$BELVANE_PID"
}

# The windows of a process besides its main window, one id a line: windows_besides PID MAIN
windows_besides()
{
    windows_of "$1" | grep -vx "$2" || true
}
_has_window_besides()
{
    [ -n "$(windows_besides "$1" "$2")" ]
}
# Waits for a box beside a process's main window (a notice), clicks into its text (which a notice
# lets the user select and copy) and prints the text, once it matches the extended regular
# expression: notice_text PID MAIN PATTERN
notice_text()
{
    local pid=$1 main=$2 pattern=$3 notice
    wait_until 10 "a notice beside the main window" _has_window_besides "$pid" "$main"
    notice=$(windows_besides "$pid" "$main" | head -n 1)
    xdotool windowactivate --sync "$notice" >/dev/null 2>&1 || true
    xdotool mousemove --window "$notice" 200 35 click 1
    copy_text "$pattern" "the notice's text" | tr -d '\r'
}
