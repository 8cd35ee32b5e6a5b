// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/UserFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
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

int OpenPrivateFolder(int parent, const char* name, bool followLink)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !IsPrivate(info)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

}
