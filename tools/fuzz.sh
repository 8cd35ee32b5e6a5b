#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of the alarm-file reader and the last-watched record's reader with
# clang (the fuzz preset, in build-fuzz/) and runs each for the given number of seconds (default 60)
# with bounded memory. Fails on a crash, a sanitizer report or a leak.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash tools/deps.sh ci
build=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to a scratch corpus; the seeds in fuzz/ stay as committed.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in alarmfile:corpus watchrecord:watch-corpus; do
  name=${target%%:*}
  seeds=${target#*:}
  mkdir "$scratch/$name"
  cp fuzz/"$seeds"/* "$scratch/$name"/
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=5 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/$name-" "$scratch/$name"
done
