// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QWidget;

// Process-wide services: the quit message, the pointer position and the window's call for attention.
class IApplication {
public:
    virtual ~IApplication() = default;
    // Ends every running modal loop and, with them, the program.
    virtual void PostQuit(int exitCode) = 0;
    virtual QPoint CursorPos() const = 0;
    // Asks the desktop to mark the window as wanting attention (the urgency hint), or takes that back.
    // The desktop drops the mark itself when the window is activated.
    virtual void SetAttention(QWidget& window, bool wanted) = 0;
};
