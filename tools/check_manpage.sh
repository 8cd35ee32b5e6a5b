#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the manual page (res/belvane.1) and the manual (docs/manual.md) list different options,
# exit statuses, environment variables or files, or, given the binary, when `belvane --help` and
# `--version` disagree with them. Usage: tools/check_manpage.sh [path/to/belvane]
set -euo pipefail
cd "$(dirname "$0")/.."
page=res/belvane.1
manual=docs/manual.md
binary=${1:-}
failed=0

# The tags of a section's .TP entries: the line after each .TP, its font macro and quotes dropped.
page_tags()
{
    awk -v section="$1" '
        /^\.SH / { name = $0; sub(/^\.SH +/, "", name); gsub(/"/, "", name); inside = (name == section); next }
        inside && /^\.TP/ { tag = 1; next }
        inside && tag { sub(/^\.[BIR]+ +/, ""); gsub(/"/, ""); gsub(/\\-/, "-"); print; tag = 0 }
    ' "$page" | sort
}

# The first cells of the table under a "### " heading of the manual, backticks dropped.
manual_tags()
{
    awk -v heading="### $1" '
        /^#/ { inside = ($0 == heading); rows = 0; next }
        inside && /^\|/ { if (++rows > 2) { split($0, cell, "|"); gsub(/[` ]/, "", cell[2]); print cell[2] } }
    ' "$manual" | sort
}

compare()
{
    local what=$1 first=$2 second=$3 a=$4 b=$5
    if [ "$a" != "$b" ]; then
        echo "check_manpage: the $what differ between $first and $second:" >&2
        diff <(echo "$a") <(echo "$b") | sed -n 's/^</  only in '"${first//\//\\/}"':/p; s/^>/  only in '"${second//\//\\/}"':/p' >&2
        failed=1
    fi
}

for section in OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    case $section in
    OPTIONS) heading=Options label=options ;;
    "EXIT STATUS") heading="Exit status" label="exit statuses" ;;
    ENVIRONMENT) heading=Environment label="environment variables" ;;
    FILES) heading=Files label=files ;;
    esac
    from_page=$(page_tags "$section")
    from_manual=$(manual_tags "$heading")
    [ -n "$from_page" ] || { echo "check_manpage: $page has no entries under .SH $section" >&2; failed=1; }
    [ -n "$from_manual" ] || { echo "check_manpage: $manual has no table under \"### $heading\"" >&2; failed=1; }
    compare "$label" "$page" "$manual" "$from_page" "$from_manual"
done

grep -qi readme "$page" && { echo "check_manpage: $page refers to the README, which an installed system does not have" >&2; failed=1; }

version=$(sed -n 's/^project(belvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "^\.TH BELVANE 1 .*\"Belvane $version\"" "$page" ||
    { echo "check_manpage: the .TH line of $page does not name Belvane $version" >&2; failed=1; }

if [ -n "$binary" ]; then
    help=$("$binary" --help)
    from_help=$(echo "$help" | awk '/^  [^ ]/ { print $1 }' | sort)
    compare "options" "$page" "belvane --help" "$(page_tags OPTIONS)" "$from_help"
    statuses=$(echo "$help" | tr '\n' ' ' | sed -n 's/.*Exit status:\(.*\)/\1/p' | grep -oE '(^|;) *[0-9]+ ' | tr -dc '0-9\n' | sort)
    compare "exit statuses" "$page" "belvane --help" "$(page_tags 'EXIT STATUS')" "$statuses"
    [ "$("$binary" --version)" = "belvane $version" ] ||
        { echo "check_manpage: belvane --version does not print \"belvane $version\"" >&2; failed=1; }
fi

[ "$failed" = 0 ] && echo "check_manpage: the manual page agrees with the manual${binary:+ and belvane --help}"
exit "$failed"
