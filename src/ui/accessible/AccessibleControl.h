// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

// What the program's controls have in common for an assistive tool: the name a sighted user reads
// beside the control, the group box around it as its label, and actions that are offered and taken
// only while the mouse could act on the control (ui/accessible/UserReach.h); otherwise the control
// reads as disabled and offers nothing.
class AccessibleControl : public QAccessibleWidget {
public:
    AccessibleControl(QWidget* control, QAccessible::Role role);

    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    // The control's own actions, asked and run only while it is within reach.
    virtual QStringList ControlActionNames() const { return {}; }
    virtual void DoControlAction(const QString&) { }
};
