// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <optional>

// The last wall-clock second Belvane watched and the alarm file it had open then, kept in
// "last-watched" in Belvane's state folder beside the recovery file, so that a later run that opens
// the same file knows how long its alarms went unwatched.
namespace WatchRecord {

struct Record {
    std::time_t second = 0;
    // Absolute, with links resolved; empty when no file was open.
    QString file;
};

QString Path();
// The path a file is recorded under, so that two names of one file compare equal.
QString FileKey(const QString& path);

// The record an earlier run left, if there is a readable one.
std::optional<Record> Read();
// Replaces the record atomically (written beside it and renamed over it), private to the user (0600)
// in a private folder. A few bytes, but flushed to disk: 0 or the errno.
int Write(const Record& record);
// Hands the record to a thread of its own and returns at once, so that a slow or hung disk never
// holds up the caller; a record handed over while another is being written replaces any still waiting.
void WriteInBackground(const Record& record);
// Returns once every record handed over has been written (at exit, and for tests).
void WaitForWrites();

}
