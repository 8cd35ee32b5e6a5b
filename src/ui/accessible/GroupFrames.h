// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QGroupBox;
class QWidget;

// Which group box frames which control, as a sighted user sees it: the template's group boxes are
// the controls' siblings, drawn around them, not their parents.

// The smallest group box beside `control` whose rectangle holds it, or nullptr.
QGroupBox* FramingGroupBox(const QWidget& control);
// The shown controls (and inner group boxes) that `box` is the smallest frame of, in creation order.
QList<QWidget*> FramedControls(const QGroupBox& box);
