// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleControl.h"

#include "ui/accessible/GroupFrames.h"
#include "ui/accessible/UserReach.h"

#include <QGroupBox>

AccessibleControl::AccessibleControl(QWidget* control, QAccessible::Role role)
    : QAccessibleWidget(control, role)
{
}

QAccessible::State AccessibleControl::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Out of reach is reported as disabled, in step with actionNames, which then offers nothing.
    if (!WithinUserReach(widget()))
        state.disabled = true;
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleControl::relations(
    QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related = QAccessibleWidget::relations(match);
    // The match is a set of flags: a tool asking only for other relations gets the base class's
    // answer unchanged.
    if (match & QAccessible::Label) {
        if (QGroupBox* frame = FramingGroupBox(*widget()))
            related.push_back({ QAccessible::queryAccessibleInterface(frame), QAccessible::Label });
    }
    return related;
}

QStringList AccessibleControl::actionNames() const
{
    if (!WithinUserReach(widget()))
        return {};
    QStringList names = ControlActionNames();
    if (widget()->focusPolicy() != Qt::NoFocus)
        names << setFocusAction();
    return names;
}

void AccessibleControl::doAction(const QString& action)
{
    // Checked anew at the call, since the control may have changed after the tool read its action
    // names.
    if (!ToolMayAct(widget(), action))
        return;
    // Other names pass only if the subclass lists them now: a press on a radio button is dropped
    // here, as AccessibleButton lists no press for it.
    if (action == setFocusAction())
        QAccessibleWidget::doAction(action);
    else if (ControlActionNames().contains(action))
        DoControlAction(action);
}
