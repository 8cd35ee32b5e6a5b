#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Peers on the session bus for the tray tests.

  bus_peer.py silent NAME                  owns NAME and never answers a call (a hung panel)
  bus_peer.py answers DEST PATH SECONDS    for SECONDS, asks DEST every 50 ms for the properties of
                                           the object at PATH (its owner answers from its GUI thread)
                                           and prints "start latency" per call, in seconds
"""
import sys
import time

import dbus


def silent(name):
    bus = dbus.SessionBus()
    if bus.request_name(name, dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit("could not own " + name)
    print("owned", name, flush=True)
    # No main loop: every call to the name waits unanswered in the connection's queue.
    while True:
        time.sleep(3600)


def answers(dest, path, seconds):
    bus = dbus.SessionBus()
    proxy = bus.get_object(dest, path, introspect=False)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        proxy.GetAll("", dbus_interface="org.freedesktop.DBus.Properties", timeout=60)
        print("%.3f %.3f" % (start, time.monotonic() - start), flush=True)
        time.sleep(0.05)


def main(argv):
    if len(argv) == 2 and argv[0] == "silent":
        silent(argv[1])
    elif len(argv) == 4 and argv[0] == "answers":
        answers(argv[1], argv[2], float(argv[3]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
