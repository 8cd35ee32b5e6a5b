// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/UserFolders.h"

#include "model/ByteText.h"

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

namespace {
    // Whether a link found in `folder` may be followed: its owner is the user or root, or nobody but
    // the folder's owner (the user or root) may add, rename or remove entries there.
    bool MayFollow(const struct stat& folder, const struct stat& link)
    {
        const uid_t me = geteuid();
        if (link.st_uid == me || link.st_uid == 0)
            return true;
        return (folder.st_uid == me || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }

    // Makes `name` in `parent` a folder of mode 0700 exactly, whatever the umask.
    int MakePrivateFolder(int parent, const char* name)
    {
        if (::mkdirat(parent, name, 0700) != 0)
            return -1;
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && ::fchmod(fd, 0700) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        return fd;
    }
}

int OpenFolderPath(const QByteArray& path, bool create)
{
    if (!path.startsWith('/')) {
        errno = EINVAL;
        return -1;
    }
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = path.split('/');
    for (const QByteArray& part : parts) {
        if (fd < 0)
            return -1;
        if (part.isEmpty() || part == ".")
            continue;
        struct stat here { };
        struct stat entry { };
        int next = -1;
        if (::fstat(fd, &here) != 0) {
            next = -1;
        } else if (::fstatat(fd, part.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && create)
                next = MakePrivateFolder(fd, part.constData());
        } else if (S_ISLNK(entry.st_mode) && !MayFollow(here, entry)) {
            errno = EACCES;
        } else {
            next = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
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
    int fd = ::openat(baseFd, "belvane", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create)
        fd = MakePrivateFolder(baseFd, "belvane");
    int error = errno;
    ::close(baseFd);
    struct stat info { };
    if (fd >= 0) {
        if (::fstat(fd, &info) != 0 || !IsOurs(info)) {
            error = EACCES;
        } else if ((info.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0) {
            return fd;
        } else {
            error = errno;
        }
        ::close(fd);
        fd = -1;
    }
    errno = error;
    return fd;
}

}
