// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

// Process-wide services: the quit message and the pointer position.
class IApplication {
public:
    virtual ~IApplication() = default;
    // Ends every running modal loop and, with them, the program.
    virtual void PostQuit(int exitCode) = 0;
    virtual QPoint CursorPos() const = 0;
};
