// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>

AccessibleComboBox::AccessibleComboBox(QComboBox* combo)
    : AccessibleControl(combo, QAccessible::ComboBox)
{
}

QComboBox* AccessibleComboBox::Combo() const
{
    return static_cast<QComboBox*>(object());
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Combo()->currentText();
    return AccessibleControl::text(t);
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = AccessibleControl::state();
    state.expandable = true;
    // The view's visibility is also what DoControlAction goes by, so the state reported and the
    // effect of a press agree.
    state.expanded = Combo()->view()->isVisible();
    return state;
}

int AccessibleComboBox::childCount() const
{
    // The list counts as a child even while closed; only childAt depends on whether it is open.
    return 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    return child && child->object() == Combo()->view() ? 0 : -1;
}

QAccessibleInterface* AccessibleComboBox::childAt(int x, int y) const
{
    QAccessibleInterface* list = child(0);
    // The point and the rectangle are both in screen coordinates; a closed list is never hit.
    return list && Combo()->view()->isVisible() && list->rect().contains(x, y) ? list : nullptr;
}

QStringList AccessibleComboBox::ControlActionNames() const
{
    // Both names lead to the same switch: DoControlAction ignores which one was asked for, so a
    // second press closes what the first opened.
    return { showMenuAction(), pressAction() };
}

void AccessibleComboBox::DoControlAction(const QString&)
{
    // Opening the list returns at once; the choice is made in it as with the keyboard.
    if (Combo()->view()->isVisible())
        Combo()->hidePopup();
    else
        Combo()->showPopup();
}
