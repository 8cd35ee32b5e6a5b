// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/EventLog.h"

// Builds the log as one byte string with an empty line between entries, converts it for the file
// and merges viewer edits with later entries.
void AppendLogEntry(QByteArray& log, const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message)
{
    if (message.isEmpty())
        return;
    if (!log.isEmpty())
        log += "\r\n\r\n";
    log += dateText;
    log += " at ";
    log += timeText;
    log += " : ";
    log += message;
}

QByteArray LogFileBytes(const QByteArray& log)
{
    QByteArray bytes;
    bytes.reserve(log.size() + log.size() / 16);
    for (qsizetype i = 0; i < log.size(); ++i) {
        const char c = log[i];
        if (c == '\n' && (i == 0 || log[i - 1] != '\r'))
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

QByteArray UpdatedLog(const QByteArray& shown, const QByteArray& edited, const QByteArray& current)
{
    // Without the shown text at its start, the log offers no way to single out later entries, so
    // the edit replaces it.
    if (current == shown || !current.startsWith(shown))
        return edited;
    QByteArray added = current.mid(shown.size());
    // Shown "A", edited "X", current "A\r\n\r\nB" leaves "B" here and gives "X\r\n\r\nB".
    if (added.startsWith("\r\n\r\n"))
        added.remove(0, 4);
    if (edited.isEmpty())
        return added;
    return edited + "\r\n\r\n" + added;
}
