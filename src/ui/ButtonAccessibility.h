// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The accessibility interface of the program's push buttons, radio buttons and check boxes: their
// press and toggle actions answer the tool at once and click the button from the event loop right
// after, so that the window's handlers run as for the mouse and the keyboard, and a modal window
// that a handler opens never holds the tool's call. (Qt's own toggle action only flips the check
// state, and its press action clicks only after a delay.) Applies to the buttons inside windows of
// `window`'s class; each class is added once.
void InstallButtonAccessibility(const QWidget* window);
