#pragma once

#include <QString>

// The single-instance marker: an advisory lock on a file in the user's runtime directory.
// The kernel drops the lock when the process ends, however it ends.
class SingleInstanceLock {
public:
    enum class Result { Acquired, AlreadyRunning, Unavailable };

    explicit SingleInstanceLock(QString name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Result Acquire();

    // The folder holding the lock file: XDG_RUNTIME_DIR when it is a private folder of ours,
    // otherwise a private per-user folder under the temporary directory. Empty when neither is safe.
    static QString RuntimeDirectory();

private:
    QString name;
    int fd = -1;
};
