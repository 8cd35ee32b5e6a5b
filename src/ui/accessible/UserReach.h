// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAction;
class QString;
class QWidget;

// What the mouse could do to a control now: the one rule by which an assistive tool's actions are
// taken or refused, the same for every window.

// The control is enabled and shown, and no modal window blocks the window it is in. An open popup
// (a menu, a drop-down list) takes the mouse whatever else is open.
bool WithinUserReach(const QWidget* control);

// Whether an assistive tool's request ("Press", "typed text") may act on the control now, as the
// mouse could; a refusal is logged with its cause. `typing`: the request types into the box.
bool ToolMayAct(const QWidget* control, const QString& request, bool typing = false);
// A menu's item can be chosen: enabled and shown, in a menu (`owner`) or menu bar within reach.
bool MenuItemWithinUserReach(const QWidget* owner, const QAction* item);
// Whether a tool may choose the item now; a refusal is logged with its cause.
bool ToolMayChoose(const QWidget* owner, const QAction* item, const QString& request);
