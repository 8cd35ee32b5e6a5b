// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/SingleInstanceLock.h"

#include "platform/files/TrustedPath.h"
#include "platform/files/UserFolders.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Where the lock lives below the home folder. It does not follow XDG_CACHE_HOME or
// XDG_RUNTIME_DIR: every copy of the user must find the same file whatever its environment.
constexpr const char* kCacheFolder = ".cache";
constexpr const char* kLockFolder = "belvane";

// The lock folder, open, and its path; -1 with `failure` set when there is no safe one.
int OpenLockFolder(QByteArray& path, IoResult& failure)
{
    const QByteArray home = UserFolders::Home();
    if (home.isEmpty()) {
        failure = IoResult::Failed(ENOENT, QString(), QStringLiteral("no home folder of ours"));
        return -1;
    }
    // ~/.cache is often a link the user made to another disk: followed when it is the user's own.
    const QByteArray cache = home + '/' + kCacheFolder;
    const int cacheFd = TrustedPath::OpenFolder(cache, true, failure);
    if (cacheFd < 0)
        return -1;
    struct stat info { };
    int lockFd = -1;
    if (::fstat(cacheFd, &info) != 0 || !UserFolders::IsPrivate(info))
        failure = IoResult::Failed(EACCES, QFile::decodeName(cache));
    else
        lockFd = UserFolders::OpenOwnFolder(cacheFd, cache, kLockFolder, true, failure);
    ::close(cacheFd);
    path = cache + '/' + kLockFolder;
    return lockFd;
}

// A home folder shared between machines (NFS) must not make a copy on one of them stop a copy on
// another, so the lock file is per machine.
QByteArray HostSuffix()
{
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return {};
    QByteArray name(host);
    name.replace('/', '_');
    return '@' + name;
}
}

SingleInstanceLock::SingleInstanceLock(QString lockName)
    : name(std::move(lockName))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd >= 0)
        ::close(fd);
}

QString SingleInstanceLock::RuntimeDirectory()
{
    QByteArray path;
    IoResult failure;
    const int folder = OpenLockFolder(path, failure);
    if (folder < 0)
        return {};
    ::close(folder);
    return QFile::decodeName(path);
}

QString SingleInstanceLock::FileName() const
{
    return name + QFile::decodeName(HostSuffix());
}

IoResult SingleInstanceLock::Acquire()
{
    QByteArray path;
    IoResult failure;
    const int folder = OpenLockFolder(path, failure);
    if (folder < 0)
        return failure;
    const QByteArray file = QFile::encodeName(FileName());
    const QString lockFile = QFile::decodeName(path + '/' + file);
    // O_CLOEXEC: a child process must not inherit the lock and keep it after we are gone.
    fd = ::openat(folder, file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int openError = errno;
    ::close(folder);
    if (fd < 0)
        return IoResult::Failed(openError, lockFile);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return IoResult::Done();
    const int error = errno;
    ::close(fd);
    fd = -1;
    return IoResult::Failed(error, lockFile);
}
