// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleGroupBox.h"

#include "ui/accessible/GroupFrames.h"

#include <QGroupBox>

// Reports a group box by its title and ties it to the controls it frames. Both overrides start
// from or fall back to what QAccessibleWidget reports, and the relations are worked out afresh at
// each call, with nothing cached.
AccessibleGroupBox::AccessibleGroupBox(QGroupBox* box)
    : QAccessibleWidget(box, QAccessible::Grouping)
{
}

QGroupBox* AccessibleGroupBox::Box() const
{
    return static_cast<QGroupBox*>(object());
}

QString AccessibleGroupBox::text(QAccessible::Text t) const
{
    // An accessible name set on the box wins over its title.
    if (t == QAccessible::Name && Box()->accessibleName().isEmpty()) {
        QString title = Box()->title();
        return title.remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleGroupBox::relations(
    QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related = QAccessibleWidget::relations(match);
    // The flag says what the returned object is to this one: a framed control is labelled by the
    // box, while the outer box further down is its label.
    if (match & QAccessible::Labelled) {
        for (QWidget* control : FramedControls(*Box())) {
            if (QAccessibleInterface* framed = QAccessible::queryAccessibleInterface(control))
                related.push_back({ framed, QAccessible::Labelled });
        }
    }
    if (match & QAccessible::Label) {
        if (QGroupBox* outer = FramingGroupBox(*Box()))
            related.push_back({ QAccessible::queryAccessibleInterface(outer), QAccessible::Label });
    }
    return related;
}
