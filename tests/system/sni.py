#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a StatusNotifier host sees of the items on the session bus, and what it can do with them.

  sni.py host-ready                 exit 0 when a watcher with a host is on the bus
  sni.py items                      the registered items, one "service path" a line
  sni.py item-of PID                the item of that process, or exit 1
  sni.py prop ITEM NAME             a property of an item ("service path" as one argument)
  sni.py menu ITEM                  the labels of the item's menu, one a line
  sni.py activate ITEM              Activate(0, 0): a click on the icon
  sni.py click ITEM LABEL           the menu entry with that label chosen
"""
import sys

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPS = "org.freedesktop.DBus.Properties"


def bus():
    return dbus.SessionBus()


def watcher_prop(name):
    proxy = bus().get_object(WATCHER, "/StatusNotifierWatcher")
    return proxy.Get(WATCHER, name, dbus_interface=PROPS)


def items():
    found = []
    for entry in watcher_prop("RegisteredStatusNotifierItems"):
        entry = str(entry)
        service, slash, path = entry.partition("/")
        found.append((service, "/" + path if slash else "/StatusNotifierItem"))
    return found


def split(item):
    service, path = item.split(" ", 1)
    return bus().get_object(service, path)


def menu_layout(item):
    proxy = split(item)
    path = proxy.Get(ITEM, "Menu", dbus_interface=PROPS)
    menu = bus().get_object(item.split(" ", 1)[0], path)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    entries = []
    for child in layout[2]:
        ident, props = int(child[0]), child[1]
        if props.get("type") == "separator" or "label" not in props:
            continue
        entries.append((ident, str(props["label"])))
    return menu, entries


def main(argv):
    command = argv[1]
    if command == "host-ready":
        return 0 if bool(watcher_prop("IsStatusNotifierHostRegistered")) else 1
    if command == "items":
        for service, path in items():
            print(service, path)
        return 0
    if command == "item-of":
        pid = int(argv[2])
        daemon = bus().get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for service, path in items():
            owner = daemon.GetNameOwner(service, dbus_interface="org.freedesktop.DBus")
            if int(daemon.GetConnectionUnixProcessID(owner, dbus_interface="org.freedesktop.DBus")) == pid:
                print(service, path)
                return 0
        return 1
    if command == "prop":
        print(split(argv[2]).Get(ITEM, argv[3], dbus_interface=PROPS))
        return 0
    if command == "menu":
        for _, label in menu_layout(argv[2])[1]:
            print(label)
        return 0
    if command == "activate":
        split(argv[2]).Activate(0, 0, dbus_interface=ITEM)
        return 0
    if command == "click":
        menu, entries = menu_layout(argv[2])
        for ident, label in entries:
            if label == argv[3]:
                menu.Event(ident, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU)
                return 0
        print("no menu entry", argv[3], "in", [label for _, label in entries], file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except dbus.DBusException as error:
        print(error, file=sys.stderr)
        sys.exit(1)
