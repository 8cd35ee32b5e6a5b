#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A bus client that calls the running copy's Open COUNT times in a row on one connection, each for
a file in FOLDER that does not exist, and prints how many calls were taken, how many refused, and
the last refusal's text:  handoff_client.py COUNT FOLDER"""
import sys

import dbus


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    bus = dbus.SessionBus()
    target = bus.get_object("org.belvane.Belvane", "/org/belvane/Belvane", introspect=False)
    open_file = target.get_dbus_method("Open", dbus_interface="org.belvane.Belvane")
    taken = refused = 0
    reason = ""
    for i in range(count):
        path = ("%s/missing-%d.txt" % (folder, i)).encode()
        try:
            open_file(dbus.ByteArray(path), signature="ay", timeout=5)
            taken += 1
        except dbus.exceptions.DBusException as error:
            refused += 1
            reason = error.get_dbus_message()
    print(taken, refused, reason)


if __name__ == "__main__":
    main()
