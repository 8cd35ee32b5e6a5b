// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QString>
#include <cerrno>

// The single-instance marker: an advisory lock on a file in a private folder below the user's
// home, the same for every copy of the user whatever its environment. The kernel drops the lock
// when the process ends, however it ends.
class SingleInstanceLock {
public:
    // What Acquire reports when another copy holds the lock (flock's own word for it).
    static constexpr int kHeldByAnother = EWOULDBLOCK;

    explicit SingleInstanceLock(QString name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Done when this copy holds the lock now; kHeldByAnother with the lock file when another copy
    // does; otherwise why it could not be tried (no safe folder, a lock file that is a link), with
    // the path: the program then runs without the protection.
    IoResult Acquire();

    // The folder holding the lock file, ~/.cache/belvane (made private if missing); empty when
    // it is not ours or open to others.
    static QString RuntimeDirectory();
    // The lock file's name in that folder: the name with this machine's host name.
    QString FileName() const;

private:
    QString name;
    int fd = -1;
};
