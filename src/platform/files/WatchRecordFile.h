// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WatchRecord.h"
#include "storage/FileErrors.h"

// The last-watched record as the file "last-watched" in Belvane's state folder (UserFolders), beside
// the recovery file, private to the user (0600). It is read only from a folder that passes the state
// folder's check, never through a link, and replaced through a fresh file renamed over it; a write
// that fails removes it (or, where its folder may not be changed, empties it) and logs why.
class WatchRecordFile final : public IWatchRecord {
public:
    QByteArray Read() override;
    void Write(const QByteArray& bytes) override;
    void WaitForWrites() override;
    RecordedFile Identify(const QString& path) override;
    QByteArray BootId() override;

    // The record's name in the state folder.
    static constexpr char kName[] = "last-watched";
    // What Write does on its thread: done, or where and why it failed (the old record then removed).
    static IoResult WriteNow(const QByteArray& bytes);
};
