// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Appends one entry "<date> at <time> : <message>" to the log, one empty line after the entry
// before it. An empty message adds nothing.
void AppendLogEntry(QByteArray& log, const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message);

// The bytes of a log file: every line feed stored as CR LF, a lone carriage return unchanged,
// nothing added after the last entry.
QByteArray LogFileBytes(const QByteArray& log);

// The log after the viewer's "Update Logs": the edited text, followed by any entries that were
// made while the viewer was open (they were not shown, so the edit cannot have meant to drop them).
// `shown` is the log as the viewer opened with it, `current` the log as it stands now.
QByteArray UpdatedLog(const QByteArray& shown, const QByteArray& edited, const QByteArray& current);
