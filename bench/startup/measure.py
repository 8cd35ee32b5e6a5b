#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One start-up of a program on the current X display: the time from the start of the process to
the mapping of its first top-level window, and its resident memory once it has settled.

  measure.py [--settle SECONDS] [--timeout SECONDS] PROGRAM [ARGS...]

Prints one line: map_ms=<float> rss_kib=<int>. The program is ended afterwards (SIGTERM, then SIGKILL).
The display must have no window manager, so that top-level windows are children of the root.
"""
import argparse
import ctypes
import os
import select
import signal
import subprocess
import sys
import time

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XPending.argtypes = [ctypes.c_void_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
XA_CARDINAL = 6


class MapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]


x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]


def window_pid(display, window, pid_atom):
    kind, format_, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    if x.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, XA_CARDINAL, ctypes.byref(kind),
                            ctypes.byref(format_), ctypes.byref(count), ctypes.byref(after),
                            ctypes.byref(data)) != 0 or not data.value:
        return None
    try:
        return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value == 1 else None
    finally:
        x.XFree(data)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def end(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--settle", type=float, default=1.5)
    parser.add_argument("--timeout", type=float, default=20)
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.program:
        parser.error("no program given")

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("measure.py: cannot open the display")
    pid_atom = x.XInternAtom(display, b"_NET_WM_PID", 0)
    x.XSelectInput(display, x.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    connection = x.XConnectionNumber(display)

    started = time.monotonic()
    process = subprocess.Popen(args.program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    event = Event()
    try:
        deadline = started + args.timeout
        while mapped is None:
            while mapped is None and x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
                if event.type == MAP_NOTIFY and not event.map.override_redirect and \
                        window_pid(display, event.map.window, pid_atom) == process.pid:
                    mapped = time.monotonic()
            if mapped is not None:
                break
            if process.poll() is not None:
                sys.exit(f"measure.py: {args.program[0]} ended (status {process.returncode}) before mapping a window")
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                sys.exit(f"measure.py: {args.program[0]} mapped no window within {args.timeout} s")
            select.select([connection], [], [], min(remaining, 0.05))
        time.sleep(args.settle)
        if process.poll() is not None:
            sys.exit(f"measure.py: {args.program[0]} ended after mapping its window")
        rss = resident_kib(process.pid)
    finally:
        if process.poll() is None:
            end(process)
        x.XCloseDisplay(display)
    print(f"map_ms={(mapped - started) * 1000:.1f} rss_kib={rss}")


main()
