// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleControl.h"

class QAbstractButton;

// A push button, radio button or check box. Its press and toggle actions answer the tool at once
// and click the button from the event loop right after, so that the window's handlers run as for
// the mouse and the keyboard, and a modal window that a handler opens never holds the tool's call.
// (Qt's own toggle action only flips the check state, and its press action clicks only after a delay.)
class AccessibleButton final : public AccessibleControl {
public:
    explicit AccessibleButton(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

protected:
    QStringList ControlActionNames() const override;
    void DoControlAction(const QString& action) override;

private:
    QAbstractButton* Button() const;
};
