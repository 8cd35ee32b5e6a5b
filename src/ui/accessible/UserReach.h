// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;
class QWidget;

// What the mouse could do to a control now: the one rule by which an assistive tool's actions are
// taken or refused, the same for every window.

// The control is enabled and shown, and no modal window blocks the window it is in. An open popup
// (a menu, a drop-down list) takes the mouse whatever else is open.
bool WithinUserReach(const QWidget* control);
// Within reach and not read-only: the box takes typing.
bool TakesTyping(const QWidget* box);
// A menu's items can be chosen: the menu is open and within reach, or closed and opened from a menu
// bar or a menu within reach.
bool MenuWithinUserReach(const QMenu* menu);
