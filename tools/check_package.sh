#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built package with apt-get, checks its files, starts the installed belvane under a
# private X server until its window maps, and removes the package again.
#   bash tools/check_package.sh out/belvane_<version>-<revision>_amd64.deb [--keep] [--screenshot FILE]
# --keep leaves the package installed; --screenshot saves a picture of the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

deb= keep=0 picture=
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=1 ;;
    --screenshot) picture=$(realpath -m "$2"); shift ;;
    -*) echo "check_package.sh: unknown option $1" >&2; exit 2 ;;
    *) deb=$(realpath "$1") ;;
    esac
    shift
done
[ -n "$deb" ] && [ -f "$deb" ] || { echo "usage: $0 path/to/belvane_<version>-<revision>_amd64.deb [--keep] [--screenshot FILE]" >&2; exit 2; }

# The checkers (lintian, appstreamcli, desktop-file-validate, man) and the X server come with CI's set.
bash "$root/tools/deps.sh" ci >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

remove_package()
{
    [ "$keep" = 1 ] && return 0
    dpkg-query -W -f='${Status}' belvane 2>/dev/null | grep -q "install ok installed" || return 0
    $sudo apt-get remove -y -qq belvane >/dev/null || echo "check_package.sh: could not remove belvane" >&2
}

# The package and its desktop metadata as Debian and software centres check them: no error, no warning.
lintian --fail-on error,warning "$deb" >&2 || { echo "FAIL: check_package: lintian reports errors or warnings" >&2; exit 1; }
appstreamcli validate --no-net --explain "$root/res/org.belvane.Belvane.metainfo.xml" >&2 ||
    { echo "FAIL: check_package: the AppStream metainfo is not valid" >&2; exit 1; }
desktop-file-validate "$root/res/belvane.desktop" >&2 || { echo "FAIL: check_package: the desktop entry is not valid" >&2; exit 1; }

# An absolute path makes apt-get take the file rather than look for a package of that name.
$sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null ||
    { echo "FAIL: check_package: apt-get could not install $deb" >&2; exit 1; }

source "$root/tests/system/lib.sh" /usr/bin/belvane
trap 'status=$?; remove_package; (exit $status); cleanup_started' EXIT

for file in /usr/bin/belvane /usr/share/applications/belvane.desktop /usr/share/belvane/alarm.wav \
    /usr/share/man/man1/belvane.1.gz /usr/share/doc/belvane/copyright /usr/share/doc/belvane/changelog.Debian.gz \
    /usr/share/metainfo/org.belvane.Belvane.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/belvane.svg /usr/share/icons/hicolor/48x48/apps/belvane.png; do
    [ -s "$file" ] || fail "the package did not install $file"
done
desktop-file-validate /usr/share/applications/belvane.desktop || fail "the installed desktop entry is not valid"
man -l --warnings /usr/share/man/man1/belvane.1.gz 2>&1 >/dev/null | grep . && fail "man reports problems in belvane.1"
missing=$(ldd /usr/bin/belvane | awk '/not found/ { print $1 }')
[ -z "$missing" ] || fail "libraries not found for /usr/bin/belvane: $missing"

start_display
start_belvane
window=$(wait_for_window Belvane 15)
is_running "$BELVANE_PID" || fail "belvane ended after mapping its window"
[ -z "$picture" ] || screenshot "$picture" "$window"
note "installed $(basename "$deb"); /usr/bin/belvane mapped its window"
