#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What an assistive tool sees of a program on the accessibility bus, and what it can do there.

  atspi.py ready PID                      exit 0 once the program's application is on the bus
  atspi.py windows PID ROLE NAME          prints how many of the program's windows have that role
                                          and name
  atspi.py press PID ROLE NAME            the control's Press action, as a screen reader calls it;
                                          prints the milliseconds until the call was answered;
                                          exit 3 when the program refuses it (no Press offered, or
                                          the call fails)
  atspi.py enabled PID ROLE NAME          exit 0 when that control exists and can be pressed
  atspi.py act PID ROLE NAME ACTION       another of its actions (Toggle, SetFocus); exit 3 when refused
  atspi.py text PID ROLE NAME             prints the control's text
  atspi.py set-text PID ROLE NAME TEXT    SetTextContents as a tool sends it over the bus, whatever
                                          interfaces the control lists; prints the answer
  atspi.py values PID ROLE NAME           prints what the control shows as its value, one a line:
                                          its text, or a drop-down list's entries
  atspi.py description PID ROLE NAME      prints the control's description
  atspi.py key PID ROLE NAME              prints the key of its first action (a menu item's shortcut)
  atspi.py pick-row PID ROLE NAME ROW     the table's AddRowSelection; prints the answer
  atspi.py selected-rows PID ROLE NAME    prints the table's selected rows, space-separated
  atspi.py rows PID ROLE NAME             prints the table's number of rows

ROLE is AT-SPI's role name ("push button", "menu item"); NAME is the accessible name. Controls must
be showing; a menu item may sit in a closed menu. A call waits at most 25 s, D-Bus's default.
"""
import sys
import time

import pyatspi
from gi.repository import Atspi

REFUSED = 3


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
            return (node.getRoleName() == role and node.name == name
                    and (role == "menu item" or node.getState().contains(pyatspi.STATE_SHOWING)))
        except Exception:
            return False

    return pyatspi.findDescendant(app, fits)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None, []
    return action, [action.getName(i) for i in range(action.nActions)]


def press(node, role, name):
    action, names = action_names(node)
    if "Press" not in names:
        print(f"the {role} {name!r} offers {names}, no Press", file=sys.stderr)
        if names:
            return REFUSED
        # As a tool that listed the actions before the control went out of reach: the call fails.
        try:
            answered = Atspi.Action.do_action(node, 0)
        except Exception as error:
            print(f"and the call fails: {error}", file=sys.stderr)
            return REFUSED
        return REFUSED if not answered else 0
    start = time.monotonic()
    answered = action.doAction(names.index("Press"))
    print(round((time.monotonic() - start) * 1000))
    return 0 if answered else REFUSED


def values(node):
    if node.getRoleName() == "combo box":
        entries = []
        for view in node:
            entries.extend(item.name for item in view)
        return entries
    try:
        return [node.queryText().getText(0, -1)]
    except NotImplementedError:
        return []


def main(argv):
    command, pid = argv[1], int(argv[2])
    if command == "ready":
        return 0 if application(pid) is not None else 1
    role, name = argv[3], argv[4]
    if command == "windows":
        app = application(pid)
        print(sum(1 for window in app if window.getRoleName() == role and window.name == name) if app else 0)
        return 0
    node = control(pid, role, name)
    if command == "enabled":
        return 0 if node is not None and node.getState().contains(pyatspi.STATE_ENABLED) else 1
    if node is None:
        print(f"no showing {role} named {name!r}", file=sys.stderr)
        return 2
    if command == "press":
        return press(node, role, name)
    if command == "act":
        action, names = action_names(node)
        if argv[5] not in names:
            print(f"the {role} {name!r} offers {names}, no {argv[5]}", file=sys.stderr)
            return REFUSED
        return 0 if action.doAction(names.index(argv[5])) else REFUSED
    if command == "text":
        print(node.queryText().getText(0, -1))
        return 0
    if command == "set-text":
        print(Atspi.EditableText.set_text_contents(node, argv[5]))
        return 0
    if command == "values":
        for value in values(node):
            print(value)
        return 0
    if command == "description":
        print(node.description)
        return 0
    if command == "key":
        action, names = action_names(node)
        print(action.getKeyBinding(0) if names else "")
        return 0
    if command == "pick-row":
        print(node.queryTable().addRowSelection(int(argv[5])))
        return 0
    if command == "selected-rows":
        print(" ".join(str(row) for row in node.queryTable().getSelectedRows()))
        return 0
    if command == "rows":
        print(node.queryTable().nRows)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
