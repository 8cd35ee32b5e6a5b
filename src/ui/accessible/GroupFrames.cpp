// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/GroupFrames.h"

#include <QGroupBox>
#include <QLabel>

namespace {
// Finds a control's frame by comparing rectangles among siblings. FramedControls puts each shown
// sibling to FramingGroupBox and keeps those answered with the given box, so the two directions
// agree.
long long Area(const QWidget& widget)
{
    return static_cast<long long>(widget.width()) * widget.height();
}
}

QGroupBox* FramingGroupBox(const QWidget& control)
{
    const QWidget* parent = control.parentWidget();
    if (!parent || control.isWindow())
        return nullptr;
    QGroupBox* frame = nullptr;
    for (QObject* child : parent->children()) {
        auto* box = qobject_cast<QGroupBox*>(child);
        // Siblings share their parent's coordinates, so the two rectangles can be compared
        // directly.
        if (!box || box == &control || box->isWindow() || !box->geometry().contains(control.geometry()))
            continue;
        // The innermost frame wins: a box of 80 by 50 (4000) beats one of 200 by 100 (20000). On
        // equal areas the earlier child stays.
        if (!frame || Area(*box) < Area(*frame))
            frame = box;
    }
    return frame;
}

QList<QWidget*> FramedControls(const QGroupBox& box)
{
    QList<QWidget*> framed;
    const QWidget* parent = box.parentWidget();
    if (!parent || box.isWindow())
        return framed;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A static text names the control beside it, which is the one the box reports.
        if (!widget || widget->isWindow() || widget->isHidden() || qobject_cast<QLabel*>(widget))
            continue;
        if (FramingGroupBox(*widget) == &box)
            framed.push_back(widget);
    }
    return framed;
}
