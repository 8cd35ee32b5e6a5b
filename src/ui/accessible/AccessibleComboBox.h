// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleControl.h"

class QComboBox;

// A drop-down list, named by its label as a sighted user reads it (Qt names one after its current
// choice, which it gives as the value too). Its one child is the list that opens; pressing it opens
// or closes that list, while within reach.
class AccessibleComboBox final : public AccessibleControl {
public:
    explicit AccessibleComboBox(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

protected:
    QStringList ControlActionNames() const override;
    void DoControlAction(const QString& action) override;

private:
    QComboBox* Combo() const;
};
