// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QGroupBox;

// A group box, named by its title, that labels the controls it frames (and is labelled by the box
// around it), so that a screen reader speaks "Frequency" or "Snooze Control" with its controls.
class AccessibleGroupBox final : public QAccessibleWidget {
public:
    explicit AccessibleGroupBox(QGroupBox* box);

    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;

private:
    QGroupBox* Box() const;
};
