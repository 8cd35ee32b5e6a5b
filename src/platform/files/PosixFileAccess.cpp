// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/PosixFileAccess.h"

#include "model/ByteText.h"
#include "storage/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder part of a file name, as bytes: a name that is not UTF-8 must not pass through a lossy
// decoding on the way.
QByteArray FolderOf(const QByteArray& name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// ENOENT means either the file or a folder on its way is missing; the two read differently.
int Classify(int error, const QByteArray& path)
{
    if (error != ENOENT)
        return error;
    const QByteArray folder = FolderOf(path);
    struct stat info { };
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ENOTDIR;
    return ENOENT;
}

// 0 for a regular file; otherwise the refusal that names what it is.
int NotAFile(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return 0;
    if (S_ISDIR(info.st_mode))
        return kErrorIsFolder;
    if (S_ISFIFO(info.st_mode))
        return kErrorIsPipe;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return kErrorIsDevice;
    return kErrorNotRegularFile;
}

// What a file of this kind allows us to read: 0 for a regular file within the bound.
int ReadableKind(const struct stat& info)
{
    if (const int refused = NotAFile(info))
        return refused;
    if (info.st_size > kMaxReadBytes)
        return kErrorFileTooLarge;
    return 0;
}

// What a file of this kind allows us to replace: 0 for a regular file.
int WritableKind(const struct stat& info)
{
    return NotAFile(info);
}

int WriteFully(int fd, const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

// Reads at most limit bytes from the start of fd into content; beyond tells whether the file goes on.
int ReadPrefix(int fd, qint64 expected, qint64 limit, QByteArray& content, bool& beyond)
{
    beyond = false;
    try {
        content.clear();
        content.reserve(static_cast<qsizetype>(std::min(expected, limit)));
        char buffer[1 << 16];
        qint64 offset = 0;
        for (;;) {
            // One byte past the limit tells whether the file is longer.
            const auto want = static_cast<size_t>(std::min<qint64>(sizeof buffer, limit - offset + 1));
            const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(offset));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (got == 0)
                return 0;
            if (offset + got > limit) {
                content.append(buffer, static_cast<qsizetype>(limit - offset));
                beyond = true;
                return 0;
            }
            content.append(buffer, got);
            offset += got;
        }
    } catch (const std::bad_alloc&) {
        content = QByteArray();
        return ENOMEM;
    }
}

// The process's umask, read rather than set and set back: that would leave it 0 for a moment for the
// sound and bus threads, which may be creating files of their own.
mode_t CurrentUmask()
{
    constexpr mode_t kFallback = 022;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kFallback;
    char buffer[4096];
    qsizetype size = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer + size, sizeof buffer - 1 - static_cast<size_t>(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
        if (static_cast<size_t>(size) == sizeof buffer - 1)
            break;
    }
    ::close(fd);
    const QByteArray status = QByteArray::fromRawData(buffer, size);
    const qsizetype at = status.indexOf("\nUmask:");
    if (at < 0)
        return kFallback;
    const qsizetype start = at + 7;
    const qsizetype end = status.indexOf('\n', start);
    bool ok = false;
    const uint mask = status.mid(start, end < 0 ? -1 : end - start).trimmed().toUInt(&ok, 8);
    return ok && mask <= 0777 ? static_cast<mode_t>(mask) : kFallback;
}

mode_t DefaultFileMode()
{
    return 0666 & ~CurrentUmask();
}

// Permission-type refusals of the folder: the file itself may still be writable in place.
bool FolderRefused(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

void SyncFolder(const QByteArray& name)
{
    const QByteArray folder = FolderOf(name);
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// A new file beside the target, renamed over it once complete. Sets inPlaceInstead when the folder
// would not take the new file or the rename, or when the new file could not have the target's owner
// and group; the target is then untouched.
int ReplaceByRename(const QByteArray& name, const QByteArray& bytes, const struct stat* existing,
    const PosixFileAccess::ChangeOwner& changeOwner, bool& inPlaceInstead)
{
    inPlaceInstead = false;
    // A short name of our own: the target's name plus a suffix may be longer than the file system allows.
    QByteArray temp = FolderOf(name) + "/.belvane-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        inPlaceInstead = existing && FolderRefused(errno);
        return Classify(errno, name);
    }
    // Before any byte is written: in a shared folder the file may be another member's, or in a group
    // of which we are no member, and a rename would hand it to us.
    if (existing && changeOwner(fd, existing->st_uid, existing->st_gid) != 0) {
        ::close(fd);
        ::unlink(temp.constData());
        inPlaceInstead = true;
        return 0;
    }
    int error = WriteFully(fd, bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::fchmod(fd, existing ? (existing->st_mode & 07777) : DefaultFileMode()) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), name.constData()) != 0) {
        error = errno;
        // A sticky folder (/tmp) lets only the owner replace a file, although we may write it.
        inPlaceInstead = existing && FolderRefused(error);
    }
    if (error != 0) {
        ::unlink(temp.constData());
        return error;
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    SyncFolder(name);
    return 0;
}

// Rewrites the file through its own inode, so that its links, owner and mode stay; on any failure the
// bytes it held are written back. Only the file that was checked is written: this serves folders
// where others may swap the name for a link or a file of their own (a sticky or shared folder).
int ReplaceInPlace(const QByteArray& name, const QByteArray& bytes, const struct stat& checked)
{
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ELOOP ? kErrorFileSwapped : Classify(errno, name);
    struct stat info { };
    int error = ::fstat(fd, &info) != 0 ? errno : WritableKind(info);
    if (error == 0 && (info.st_dev != checked.st_dev || info.st_ino != checked.st_ino))
        error = kErrorFileSwapped;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    // Only the part the new bytes overwrite is kept when the old file is beyond what we read whole;
    // its tail is then cut only after the new bytes are safely on disk.
    const qint64 oldSize = info.st_size;
    const qint64 keep = oldSize <= kMaxReadBytes ? oldSize : std::min<qint64>(oldSize, bytes.size());
    QByteArray old;
    bool longer = false;
    error = ReadPrefix(fd, keep, keep, old, longer);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    error = WriteFully(fd, bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error == 0 && ::ftruncate(fd, bytes.size()) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        WriteFully(fd, old.constData(), old.size(), 0);
        if (!longer)
            ::ftruncate(fd, oldSize);
        ::fsync(fd);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}
}

PosixFileAccess::PosixFileAccess(ChangeOwner changeOwnerWith)
    : changeOwner(changeOwnerWith ? std::move(changeOwnerWith) : ChangeOwner(::fchown))
{
}

int PosixFileAccess::ReadAll(const QString& path, QByteArray& bytes)
{
    const QByteArray name = BytesFromText(path);
    // Looked at before it is opened: opening a device or a pipe can wait or have effects of its own.
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return Classify(errno, name);
    if (const int refused = ReadableKind(info))
        return refused;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Classify(errno, name);
    // The name may lead somewhere else by now; what counts is what was opened.
    int error = ::fstat(fd, &info) != 0 ? errno : ReadableKind(info);
    QByteArray content;
    bool beyond = false;
    if (error == 0)
        error = ReadPrefix(fd, info.st_size, kMaxReadBytes, content, beyond);
    // It grew past the bound since it was measured.
    if (error == 0 && beyond)
        error = kErrorFileTooLarge;
    ::close(fd);
    if (error == 0)
        bytes = std::move(content);
    return error;
}

int PosixFileAccess::ReplaceWith(const QString& path, const QByteArray& bytes)
{
    // A write past the file-size limit must fail with EFBIG, not end the program.
    static const bool sizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeSignalIgnored;
    QByteArray name = BytesFromText(path);
    if (!name.startsWith('/')) {
        char* folder = ::getcwd(nullptr, 0);
        if (!folder)
            return errno;
        name = QByteArray(folder) + '/' + name;
        std::free(folder);
    }
    // Through a symbolic link the file it points to is replaced, as writing in place would; a dangling
    // link is replaced by the file.
    struct stat entry { };
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        if (char* target = ::realpath(name.constData(), nullptr)) {
            name = target;
            std::free(target);
        }
    }
    struct stat existing { };
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists) {
        if (const int refused = WritableKind(existing))
            return refused;
        // A file the user may not write stays as it is, even where the folder would let us replace it.
        if (::access(name.constData(), W_OK) != 0)
            return errno;
    }
    // A rename would cut the file off from its other names.
    if (exists && existing.st_nlink > 1)
        return ReplaceInPlace(name, bytes, existing);
    bool inPlaceInstead = false;
    const int error = ReplaceByRename(name, bytes, exists ? &existing : nullptr, changeOwner, inPlaceInstead);
    if (inPlaceInstead)
        return ReplaceInPlace(name, bytes, existing);
    return error;
}
