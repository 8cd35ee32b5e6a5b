// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Belvane's log, one category a subsystem. Warnings go to stderr by default (and from there to the
// journal when the desktop started Belvane); debug lines come with
// QT_LOGGING_RULES="belvane.*.debug=true". Every refusal, fallback and loss the user might later ask
// about logs one line with its cause.
Q_DECLARE_LOGGING_CATEGORY(lcEngine) // belvane.engine: the tick, ringing, missed alarms
Q_DECLARE_LOGGING_CATEGORY(lcSound) // belvane.sound: players, decoding, the sound server, the fallback tone
Q_DECLARE_LOGGING_CATEGORY(lcFiles) // belvane.files: opening and saving, the state folder, recovery files
Q_DECLARE_LOGGING_CATEGORY(lcDesktop) // belvane.desktop: tray, notifications, accessibility
Q_DECLARE_LOGGING_CATEGORY(lcSession) // belvane.session: start, hand-offs, the session's end, signals
