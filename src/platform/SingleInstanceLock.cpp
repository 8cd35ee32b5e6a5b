#include "platform/SingleInstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// A folder is safe for the lock when it is ours and nobody else may write to it, so that no
// other user can create or replace the lock file before us.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info { };
    if (lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);

    QByteArray tmp = qgetenv("TMPDIR");
    if (tmp.isEmpty())
        tmp = "/tmp";
    const QByteArray folder = tmp + "/belvane-" + QByteArray::number(static_cast<qulonglong>(geteuid()));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? QString::fromLocal8Bit(folder) : QString();
}

SingleInstanceLock::Result SingleInstanceLock::Acquire()
{
    const QString folder = RuntimeDirectory();
    if (folder.isEmpty())
        return Result::Unavailable;
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    // O_CLOEXEC: a child process must not inherit the lock and keep it after we are gone.
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Result::Acquired;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
}
