#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What an assistive tool sees of a program on the accessibility bus, and what it can do there.

  atspi.py ready PID                      exit 0 once the program's application is on the bus
  atspi.py press PID ROLE NAME            the control's Press action, as a screen reader calls it;
                                          prints the milliseconds until the call was answered
  atspi.py enabled PID ROLE NAME          exit 0 when that control exists and can be pressed

ROLE is AT-SPI's role name ("push button", "menu item"); NAME is the accessible name up to a tab
(a menu item's key hint follows one). Buttons must be showing; a menu item may sit in a closed menu.
A call waits at most 25 s, D-Bus's default.
"""
import sys
import time

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that left the bus meanwhile
            continue
    return None


def control(pid, role, name):
    app = application(pid)
    if app is None:
        return None

    def fits(node):
        try:
            return (node.getRoleName() == role and node.name.split("\t")[0] == name
                    and (role == "menu item" or node.getState().contains(pyatspi.STATE_SHOWING)))
        except Exception:
            return False

    return pyatspi.findDescendant(app, fits)


def main(argv):
    command, pid = argv[1], int(argv[2])
    if command == "ready":
        return 0 if application(pid) is not None else 1
    role, name = argv[3], argv[4]
    node = control(pid, role, name)
    if command == "enabled":
        return 0 if node is not None and node.getState().contains(pyatspi.STATE_ENABLED) else 1
    if command == "press":
        if node is None:
            print(f"no showing {role} named {name!r}", file=sys.stderr)
            return 2
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            print(f"the {role} {name!r} offers {names}, no Press", file=sys.stderr)
            return 2
        start = time.monotonic()
        action.doAction(names.index("Press"))
        print(round((time.monotonic() - start) * 1000))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
