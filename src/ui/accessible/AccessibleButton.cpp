// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleButton.h"

#include "ui/accessible/UserReach.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>

namespace {
QAccessible::Role RoleFor(const QAbstractButton* button)
{
    if (qobject_cast<const QRadioButton*>(button))
        return QAccessible::RadioButton;
    if (qobject_cast<const QCheckBox*>(button))
        return QAccessible::CheckBox;
    return QAccessible::Button;
}
}

AccessibleButton::AccessibleButton(QAbstractButton* button)
    : AccessibleControl(button, RoleFor(button))
{
}

QAbstractButton* AccessibleButton::Button() const
{
    return static_cast<QAbstractButton*>(object());
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        QString name = widget()->accessibleName();
        if (name.isEmpty())
            name = Button()->text();
        return name.remove(QLatin1Char('&'));
    }
    case QAccessible::Accelerator:
        return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
    default:
        return AccessibleControl::text(t);
    }
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = AccessibleControl::state();
    const QAbstractButton* button = Button();
    state.checkable = button->isCheckable();
    state.checked = button->isChecked();
    state.pressed = button->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(button))
        state.defaultButton = push->isDefault();
    return state;
}

QStringList AccessibleButton::ControlActionNames() const
{
    QStringList names;
    if (Button()->isCheckable())
        names << toggleAction();
    if (role() != QAccessible::RadioButton)
        names << pressAction();
    return names;
}

void AccessibleButton::DoControlAction(const QString& action)
{
    // The tool's call is answered first and the click runs from the event loop right after: a
    // handler that opens a modal window would otherwise hold the call until that window closed. The
    // mouse could have lost the button in the meantime (disabled, hidden, a window opened over it).
    QMetaObject::invokeMethod(
        Button(),
        [button = Button(), action] {
            if (ToolMayAct(button, action))
                button->click();
        },
        Qt::QueuedConnection);
}
