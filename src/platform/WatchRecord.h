// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/WatchedFiles.h"

#include <QByteArray>
#include <QString>

// The last-watched record: what Belvane watched of each alarm file lately (engine/WatchedFiles.h
// reads and writes its text), kept between runs. Nothing here waits on the disk for long: the record
// is small, read once at start, and written on a thread of its own.
class IWatchRecord {
public:
    virtual ~IWatchRecord() = default;
    // The record an earlier run left; empty when there is none, or when it or its folder fails the
    // check (another user's, open to others, a link): such a record is ignored.
    virtual QByteArray Read() = 0;
    // Replaces the record with these bytes and returns at once; a later call replaces bytes still
    // waiting. A write that fails removes the old record, so that it never tells what is not so.
    virtual void Write(const QByteArray& bytes) = 0;
    // Returns once what was handed over is written, or after 2 s at most (the program's end).
    virtual void WaitForWrites() = 0;
    // How an alarm file just opened or saved is recorded: its path, absolute with links resolved,
    // and its device, inode and modification time (0 when it cannot be read).
    virtual RecordedFile Identify(const QString& path) = 0;
    // The machine's boot (its boot-time clock counts from it); empty when unknown.
    virtual QByteArray BootId() = 0;
};
