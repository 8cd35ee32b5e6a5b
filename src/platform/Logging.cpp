// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Logging.h"

// Sets each category's lowest default level to warning, so debug and info lines stay silent until
// a logging rule enables them.
Q_LOGGING_CATEGORY(lcEngine, "belvane.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSound, "belvane.sound", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "belvane.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "belvane.desktop", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "belvane.session", QtWarningMsg)
