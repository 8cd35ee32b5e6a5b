#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Listens to a PulseAudio monitor source in real time and times sound onsets against wall-clock
seconds: for each alarm second, the lateness of the first onset in the second that follows it.

  alarm_latency.py --device SINK.monitor --alarms FILE --until EPOCH [--ready FILE]

FILE holds one epoch second per line. Recording runs until EPOCH (wall clock). --ready names a file
that is created once the recorder is connected. Prints one line per alarm, then the median and worst.
An onset is a sample above a tenth of full scale after at least 0.2 s of quiet.
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import time

RATE = 48000
THRESHOLD = 3277
QUIET_SAMPLES = RATE // 5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--device", required=True)
    parser.add_argument("--alarms", required=True)
    parser.add_argument("--until", type=float, required=True)
    parser.add_argument("--ready")
    args = parser.parse_args()
    with open(args.alarms) as listing:
        alarms = [int(line) for line in listing if line.strip()]

    # 5 ms: a monitor with a long request lets the null sink run seconds ahead of the clock.
    recorder = subprocess.Popen(
        ["parec", f"--device={args.device}", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
         "--latency-msec=5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
    # The stream's sample clock against the wall clock: the earliest arrival of each sample bounds
    # when the sink rendered it; the smallest such offset over the whole recording is the anchor.
    anchor = None
    received = 0
    onsets = []
    quiet = QUIET_SAMPLES
    pending = b""
    ready_written = False
    try:
        while time.time() < args.until:
            chunk = os.read(recorder.stdout.fileno(), 4096)
            arrived = time.time()
            if not chunk:
                sys.exit("alarm_latency.py: parec stopped")
            if not ready_written and args.ready:
                open(args.ready, "w").close()
                ready_written = True
            pending += chunk
            usable = len(pending) // 2 * 2
            samples = struct.unpack(f"<{usable // 2}h", pending[:usable])
            pending = pending[usable:]
            for index, value in enumerate(samples):
                if abs(value) > THRESHOLD:
                    if quiet >= QUIET_SAMPLES:
                        onsets.append(received + index)
                    quiet = 0
                else:
                    quiet += 1
            received += len(samples)
            offset = arrived - received / RATE
            anchor = offset if anchor is None else min(anchor, offset)
    finally:
        recorder.terminate()
        recorder.wait()

    if anchor is None:
        sys.exit("alarm_latency.py: nothing recorded")
    onset_times = [anchor + sample / RATE for sample in onsets]
    lateness = []
    for second in alarms:
        heard = [t for t in onset_times if second - 0.05 <= t < second + 1.0]
        if heard:
            lateness.append((heard[0] - second) * 1000)
            print(f"alarm at {time.strftime('%H:%M:%S', time.localtime(second))}: {lateness[-1]:.1f} ms")
        else:
            print(f"alarm at {time.strftime('%H:%M:%S', time.localtime(second))}: no sound within 1 s")
    missed = len(alarms) - len(lateness)
    if lateness:
        print(f"lateness over {len(lateness)} alarms: median {statistics.median(lateness):.1f} ms, "
              f"worst {max(lateness):.1f} ms, best {min(lateness):.1f} ms; {missed} without sound")
    sys.exit(1 if missed else 0)


main()
