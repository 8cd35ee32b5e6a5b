// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The accessibility interface of the main window's push buttons, radio buttons and check boxes:
// their press and toggle actions click the button at once, so that the window's handlers run as
// for the mouse and the keyboard. (Qt's own toggle action only flips the check state, and its press
// action clicks only after a delay.) Installed once; applies to the buttons inside `window`'s class.
void InstallButtonAccessibility(const QWidget* window);
