// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleObject>

// The application, with its open popup menus that belong to no menu bar (the tray menu, the list's
// menu) among its children, where a screen reader looks for them: Qt leaves every popup out.
class AccessibleApplication final : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};
