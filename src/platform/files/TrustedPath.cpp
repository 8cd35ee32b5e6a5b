// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/TrustedPath.h"

#include "model/ByteText.h"

#include <QList>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace TrustedPath {

bool MayFollow(const struct stat& folder, const struct stat& link, uid_t user)
{
    if (link.st_uid == user || link.st_uid == 0)
        return true;
    return (folder.st_uid == user || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int MakeFolder(int parent, const QByteArray& name, IoResult& failure)
{
    if (::mkdirat(parent, name.constData(), 0700) != 0) {
        failure = IoResult::Failed(errno, TextFromBytes(name));
        return -1;
    }
    const int fd = ::openat(parent, name.constData(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failure = IoResult::Failed(errno, TextFromBytes(name));
        return -1;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return fd;
    // The umask took bits away; the folder may not even be readable now, so it is changed by its
    // name, never through a link that took its place.
    if ((info.st_mode & 07777) != 0700) {
        const bool changed = ::fchmodat(parent, name.constData(), 0700, AT_SYMLINK_NOFOLLOW) == 0;
        const int error = changed ? EACCES : errno;
        if (!changed || ::fstat(fd, &info) != 0 || (info.st_mode & 07777) != 0700) {
            ::close(fd);
            failure = IoResult::Failed(error, TextFromBytes(name));
            return -1;
        }
    }
    return fd;
}

Place::~Place()
{
    if (folder >= 0)
        ::close(folder);
}

Place::Place(Place&& other) noexcept
    : folder(std::exchange(other.folder, -1))
    , name(std::move(other.name))
    , exists(other.exists)
    , info(other.info)
{
}

Place& Place::operator=(Place&& other) noexcept
{
    if (this != &other) {
        if (folder >= 0)
            ::close(folder);
        folder = std::exchange(other.folder, -1);
        name = std::move(other.name);
        exists = other.exists;
        info = other.info;
    }
    return *this;
}

namespace {
    constexpr int kMaxLinks = 40;

    // One walk: whose links count as trusted, whether missing folders are made, and what went wrong.
    struct Walk {
        uid_t user = 0;
        bool create = false;
        int linksLeft = kMaxLinks;
        IoResult result;

        int Fail(int error, const QByteArray& shown)
        {
            result = IoResult::Failed(error, TextFromBytes(shown.isEmpty() ? QByteArray("/") : shown));
            return -1;
        }
    };

    QByteArray Join(const QByteArray& folder, const QByteArray& name)
    {
        return folder + '/' + name;
    }

    // The components of a path, without the empty ones and ".".
    QList<QByteArray> PartsOf(const QByteArray& path)
    {
        QList<QByteArray> parts;
        for (const QByteArray& part : path.split('/')) {
            if (!part.isEmpty() && part != ".")
                parts.push_back(part);
        }
        return parts;
    }

    // The target of the link `fd` refers to (an O_PATH descriptor of the link itself, so that the
    // link read is the one checked); empty with errno set on failure.
    QByteArray LinkTarget(int fd)
    {
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(fd, "", target.data(), static_cast<size_t>(target.size()));
        if (size <= 0 || size >= target.size()) {
            if (size >= 0)
                errno = size == 0 ? ENOENT : ENAMETOOLONG;
            return {};
        }
        target.truncate(size);
        return target;
    }

    // Where the link `fd` (an O_PATH descriptor of it, `info` its lstat) in `folder` leads, when the
    // rule lets us follow it and the walk has links left: 0 with `target` set, else kErrorForeignLink,
    // ELOOP or the errno of reading it. Closes `fd`.
    int FollowableLink(int folder, int fd, const struct stat& info, Walk& walk, QByteArray& target)
    {
        struct stat folderInfo { };
        const bool may = ::fstat(folder, &folderInfo) == 0 && MayFollow(folderInfo, info, walk.user);
        target = may && --walk.linksLeft >= 0 ? LinkTarget(fd) : QByteArray();
        const int error = errno;
        ::close(fd);
        if (!may)
            return kErrorForeignLink;
        if (walk.linksLeft < 0)
            return ELOOP;
        return target.isEmpty() ? error : 0;
    }

    int WalkFrom(int start, const QByteArray& shownStart, const QByteArray& path, Walk& walk, QByteArray& shown);

    // The folder `part` of `here` leads to, as an O_PATH descriptor: a folder, or a link the rule lets
    // us follow to one. -1 with walk.result set otherwise.
    int Enter(int here, const QByteArray& shownHere, const QByteArray& part, Walk& walk, QByteArray& shown)
    {
        shown
            = part == ".." ? shownHere.left(std::max<qsizetype>(shownHere.lastIndexOf('/'), 0)) : Join(shownHere, part);
        // ".." is never a link; it leads to the folder's own parent, as the kernel's walk does.
        if (part == "..") {
            const int fd = ::openat(here, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 ? fd : walk.Fail(errno, shown);
        }
        int fd = ::openat(here, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && walk.create) {
            IoResult made;
            fd = MakeFolder(here, part, made);
            // Made by another thread or copy in the meantime: that one is looked at as found.
            if (fd < 0 && made.error != EEXIST)
                return walk.Fail(made.error, shown);
            if (fd < 0)
                fd = ::openat(here, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return walk.Fail(errno, shown);
        struct stat info { };
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            ::close(fd);
            return walk.Fail(error, shown);
        }
        if (S_ISDIR(info.st_mode))
            return fd;
        if (!S_ISLNK(info.st_mode)) {
            ::close(fd);
            return walk.Fail(ENOTDIR, shown);
        }
        QByteArray target;
        if (const int refused = FollowableLink(here, fd, info, walk, target))
            return walk.Fail(refused, shown);
        return WalkFrom(here, shownHere, target, walk, shown);
    }

    // Walks `path` from `start` (relative) or from the root (absolute); an O_PATH descriptor of the
    // folder reached, and in `shown` the path it was reached by.
    int WalkFrom(int start, const QByteArray& shownStart, const QByteArray& path, Walk& walk, QByteArray& shown)
    {
        const bool absolute = path.startsWith('/');
        shown = absolute ? QByteArray() : shownStart;
        int fd = absolute ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : ::fcntl(start, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return walk.Fail(errno, shown);
        for (const QByteArray& part : PartsOf(path)) {
            QByteArray reached;
            const int next = Enter(fd, shown, part, walk, reached);
            ::close(fd);
            shown = reached;
            fd = next;
            if (fd < 0)
                return -1;
        }
        return fd;
    }

    // The path split at its last slash: the folder (empty for the root) and the name in it.
    std::pair<QByteArray, QByteArray> Split(const QByteArray& path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return { QByteArray(), path };
        return { path.left(slash), path.mid(slash + 1) };
    }

    bool NamesAFolder(const QByteArray& name)
    {
        return name.isEmpty() || name == "." || name == "..";
    }
}

int OpenFolder(const QByteArray& path, bool create, IoResult& failure)
{
    if (!path.startsWith('/')) {
        failure = IoResult::Failed(EINVAL, TextFromBytes(path));
        return -1;
    }
    Walk walk;
    walk.user = geteuid();
    walk.create = create;
    QByteArray shown;
    const int fd = WalkFrom(-1, QByteArray(), path, walk, shown);
    if (fd < 0) {
        failure = walk.result;
        // A refused link on the way is refused as the kernel refuses what may not be reached.
        if (failure.error == kErrorForeignLink)
            failure.error = EACCES;
        return -1;
    }
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return fd;
    ::close(fd);
    return readable;
}

IoResult Locate(const QByteArray& path, Place& place)
{
    place = Place();
    if (!path.startsWith('/'))
        return IoResult::Failed(EINVAL, TextFromBytes(path));
    Walk walk;
    walk.user = geteuid();
    auto [folderPath, name] = Split(path);
    QByteArray shown;
    if (NamesAFolder(name)) {
        const int fd = WalkFrom(-1, QByteArray(), path, walk, shown);
        if (fd < 0)
            return walk.result;
        ::close(fd);
        return IoResult::Failed(kErrorIsFolder, TextFromBytes(path));
    }
    int folder = WalkFrom(-1, QByteArray(), folderPath, walk, shown);
    if (folder < 0) {
        if (walk.result.error == ENOENT)
            walk.result.error = ENOTDIR;
        return walk.result;
    }
    // The name as given, kept for a link that leads nowhere: that link is what a save replaces.
    Place given;
    bool followed = false;
    for (;;) {
        const int fd = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info { };
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (error != ENOENT) {
                ::close(folder);
                return IoResult::Failed(error, TextFromBytes(Join(shown, name)));
            }
            if (followed) {
                ::close(folder);
                place = std::move(given);
            } else {
                place.folder = folder;
                place.name = name;
            }
            return IoResult::Done();
        }
        if (!S_ISLNK(info.st_mode)) {
            ::close(fd);
            place.folder = folder;
            place.name = name;
            place.exists = true;
            place.info = info;
            return IoResult::Done();
        }
        const QByteArray linkShown = Join(shown, name);
        QByteArray target;
        if (const int refused = FollowableLink(folder, fd, info, walk, target)) {
            ::close(folder);
            return IoResult::Failed(refused, TextFromBytes(linkShown));
        }
        auto [targetFolder, targetName] = Split(target);
        if (!followed) {
            given.folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
            given.name = name;
            if (given.folder < 0) {
                ::close(folder);
                return IoResult::Failed(errno, TextFromBytes(linkShown));
            }
            followed = true;
        }
        // "x -> /tmp/" leads to a folder; walked to the end, it is reported as one.
        const QByteArray walked = NamesAFolder(targetName) ? target : targetFolder;
        const bool relative = !target.startsWith('/');
        QByteArray reached;
        const int next = walked.isEmpty() && relative
            ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0)
            : WalkFrom(folder, shown, walked.isEmpty() ? "/" : walked, walk, reached);
        ::close(folder);
        // A folder missing on the link's way: it leads nowhere, like a link to a missing file.
        if (next < 0 && walk.result.error == ENOENT) {
            place = std::move(given);
            return IoResult::Done();
        }
        if (next < 0) {
            if (walk.result.Ok())
                walk.result = IoResult::Failed(errno, TextFromBytes(linkShown));
            return walk.result;
        }
        if (NamesAFolder(targetName)) {
            ::close(next);
            return IoResult::Failed(kErrorIsFolder, TextFromBytes(path));
        }
        if (!(walked.isEmpty() && relative))
            shown = reached;
        folder = next;
        name = targetName;
    }
}

}
