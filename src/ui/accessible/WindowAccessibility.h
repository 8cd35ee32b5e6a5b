// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The program's accessibility interfaces, for the controls inside windows of `window`'s class (each
// class is added once), for every menu item and for the application itself: what a sighted user
// reads, and actions a tool may take only while the mouse could (ui/accessible/UserReach.h).
// Installed before the tree is first asked for.
void InstallWindowAccessibility(const QWidget* window);
