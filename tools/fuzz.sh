#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the alarm-file reader's libFuzzer target with clang (the fuzz preset, in build-fuzz/) and
# runs it for the given number of seconds (default 60) with bounded memory. Fails on a crash, a
# sanitizer report or a leak.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/deps.sh ci
build=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as committed.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/fuzz/fuzz_alarmfile" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=5 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
