// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleApplication.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {
// A menu opened from a menu bar or another menu is reached through them already.
bool IsOwnPopup(const QMenu* menu)
{
    for (const QObject* owner : menu->menuAction()->associatedObjects()) {
        if (qobject_cast<const QMenu*>(owner) || qobject_cast<const QMenuBar*>(owner))
            return false;
    }
    return menu->isVisible();
}

// Built anew at each call, so a menu's index holds only while the same menus stay open.
QList<QMenu*> OpenMenus()
{
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && IsOwnPopup(menu))
            menus.push_back(menu);
    }
    return menus;
}
}

// Menus are numbered after the children Qt counts itself: with two of those and one open menu, the
// count is 3 and the menu has index 2.
int AccessibleApplication::childCount() const
{
    return QAccessibleApplication::childCount() + int(OpenMenus().size());
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    // A negative index also goes to the base class, so below only the upper end needs a check.
    if (index < windows)
        return QAccessibleApplication::child(index);
    const QList<QMenu*> menus = OpenMenus();
    index -= windows;
    return index < menus.size() ? QAccessible::queryAccessibleInterface(menus[index]) : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    const int index = QAccessibleApplication::indexOfChild(child);
    if (index >= 0 || !child)
        return index;
    // An object that is no menu casts to null, which the list never holds, so it ends as -1 just
    // like a closed menu.
    const int at = int(OpenMenus().indexOf(qobject_cast<QMenu*>(child->object())));
    return at < 0 ? -1 : QAccessibleApplication::childCount() + at;
}
