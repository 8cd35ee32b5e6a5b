// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/UserFolders.h"

#include "model/ByteText.h"
#include "platform/files/TrustedPath.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserFolders {

bool IsOurs(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool IsPrivate(const struct stat& info)
{
    return IsOurs(info) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray Home()
{
    struct stat info { };
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/') && ::stat(home.constData(), &info) == 0 && IsOurs(info))
        return home;
    const struct passwd* entry = ::getpwuid(geteuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/' && ::stat(entry->pw_dir, &info) == 0 && IsOurs(info))
        return QByteArray(entry->pw_dir);
    return {};
}

int OpenOwnFolder(int parent, const char* name, bool create)
{
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        const int made = TrustedPath::MakeFolder(parent, name);
        if (made >= 0)
            ::close(made);
        // Made by another thread or copy in the meantime: that one is checked as found.
        if (made >= 0 || errno == EEXIST)
            fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat info { };
    int error = ::fstat(fd, &info) != 0 ? errno : IsPrivate(info) ? 0 : EACCES;
    if (error == 0 && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        error = errno;
    if (error == 0)
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

int OpenFolderPath(const QByteArray& path, bool create)
{
    IoResult result;
    const int fd = TrustedPath::OpenFolder(path, create, result);
    if (fd < 0)
        errno = result.error == kErrorForeignLink ? EACCES : result.error;
    return fd;
}

QByteArray StateHome()
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    // A relative path is to be ignored, as the base-directory rules say; so is one that is not ours.
    if (state.startsWith('/')) {
        struct stat info { };
        if (::stat(state.constData(), &info) == 0 ? IsPrivate(info) : errno == ENOENT)
            return BytesFromText(QDir::cleanPath(TextFromBytes(state)));
    }
    const QByteArray home = Home();
    return home.isEmpty() ? QByteArray() : home + "/.local/state";
}

QByteArray StateFolder()
{
    const QByteArray base = StateHome();
    return base.isEmpty() ? QByteArray() : base + "/belvane";
}

int OpenStateFolder(bool create)
{
    const QByteArray base = StateHome();
    if (base.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const int baseFd = OpenFolderPath(base, create);
    if (baseFd < 0)
        return -1;
    const int fd = OpenOwnFolder(baseFd, "belvane", create);
    const int error = errno;
    ::close(baseFd);
    errno = error;
    return fd;
}

}
