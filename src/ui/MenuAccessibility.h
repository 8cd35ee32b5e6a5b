// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the program's open popup menus that belong to no menu bar (the tray menu, the list's menu)
// among the application's children in the accessibility tree, where a screen reader looks for
// them. Qt leaves every popup out of it. A menu item's press answers the tool at once and chooses
// the item from the event loop right after, as the buttons do (ui/ButtonAccessibility.h). Installed
// once, before the tree is first asked for.
void InstallMenuAccessibility();
