// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/PosixFileAccess.h"

#include "model/ByteText.h"
#include "platform/files/Descriptor.h"
#include "platform/files/TrustedPath.h"
#include "platform/files/WriteWhole.h"
#include "storage/FileErrors.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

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

// What a file of this kind allows us to replace: 0 for a regular file.
int WritableKind(const struct stat& info)
{
    return NotRegularFileKind(info);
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

// Permission-type refusals of the folder: the file itself may still be writable in place.
bool FolderRefused(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileIdentity IdentityOf(const struct stat& info)
{
    return { static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino), true };
}

// Whether `name` in `folder` is still the file `info` describes, itself and not a link to it.
bool StillThere(int folder, const QByteArray& name, const struct stat& info)
{
    struct stat now { };
    return ::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, info);
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The file's access ACL as its extended attribute holds it; empty when it has none. False when it
// could not be read.
bool ReadAcl(int fd, QByteArray& acl)
{
    acl.clear();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, kAccessAcl, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == EOPNOTSUPP;
        acl.resize(static_cast<qsizetype>(size));
        const ssize_t got = ::fgetxattr(fd, kAccessAcl, acl.data(), static_cast<size_t>(acl.size()));
        if (got >= 0) {
            acl.truncate(static_cast<qsizetype>(got));
            return true;
        }
        // It grew between the two calls.
        if (errno != ERANGE)
            return false;
    }
    return false;
}

int SetAccessAcl(int fd, const QByteArray& acl)
{
    // None: one the new file took from the folder's default ACL goes, so that its mode alone counts.
    if (acl.isEmpty())
        return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == EOPNOTSUPP ? 0 : -1;
    return ::fsetxattr(fd, kAccessAcl, acl.constData(), static_cast<size_t>(acl.size()), 0);
}

void SyncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr char kTemporaryPrefix[] = ".belvane-";
constexpr int kTemporaryLetters = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A new file of our own beside the target, made by open(2) with this mode (so the umask or the
// folder's default ACL applies), under a short name: the target's name plus a suffix may be longer
// than the file system allows.
int CreateTemporary(int folder, mode_t mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = kTemporaryPrefix;
        for (int i = 0; i < kTemporaryLetters; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file that is there, open for writing: O_RDWR, or O_WRONLY for one we may write but not read.
struct Existing {
    Descriptor fd;
    bool readable = true;
    struct stat info { };
};

// Opens the file the place holds, never through a link, and checks it is the one the place found.
int OpenExisting(const TrustedPath::Place& place, Existing& existing)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(place.folder, place.name.constData(), O_RDWR | kFlags);
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(place.folder, place.name.constData(), O_WRONLY | kFlags);
        if (fd < 0 && errno != EACCES)
            return errno;
        existing.readable = false;
    }
    if (fd < 0)
        return errno == ELOOP || errno == ENOENT ? kErrorFileSwapped : errno;
    existing.fd.Reset(fd);
    if (::fstat(fd, &existing.info) != 0)
        return errno;
    if (const int refused = WritableKind(existing.info))
        return refused;
    return SameFile(existing.info, place.info) ? 0 : kErrorFileSwapped;
}

// A new file beside the target, renamed over it once complete. Sets inPlaceInstead when the folder
// would not take the new file or the rename, or when the new file could not have the target's owner,
// group and ACL; the target is then untouched. `written` is the new file.
int ReplaceByRename(const TrustedPath::Place& place, const QByteArray& bytes, const Existing* existing,
    const PosixFileAccess::ChangeOwner& changeOwner, const PosixFileAccess::SetAcl& setAcl, bool& inPlaceInstead,
    FileIdentity& written)
{
    inPlaceInstead = false;
    QByteArray temp;
    // A new file as open(2) makes one; a replacement private until it has the old one's permissions.
    Descriptor fd(CreateTemporary(place.folder, existing ? 0600 : 0666, temp));
    if (fd.Get() < 0) {
        inPlaceInstead = existing && FolderRefused(errno);
        return errno == ENOENT ? ENOTDIR : errno;
    }
    const auto giveUp = [&](int error) {
        fd.Close();
        ::unlinkat(place.folder, temp.constData(), 0);
        return error;
    };
    if (existing) {
        // Before any byte is written: in a shared folder the file may be another member's, or in a
        // group of which we are no member, and a rename would hand it to us; an ACL entry that keeps
        // someone out must keep them out of the new file too.
        QByteArray acl;
        if (changeOwner(fd.Get(), existing->info.st_uid, existing->info.st_gid) != 0
            || ::fchmod(fd.Get(), existing->info.st_mode & 07777) != 0 || !ReadAcl(existing->fd.Get(), acl)
            || setAcl(fd.Get(), acl) != 0) {
            inPlaceInstead = true;
            return giveUp(0);
        }
    }
    struct stat info { };
    int error = WriteWhole(fd.Get(), bytes);
    if (error == 0 && ::fsync(fd.Get()) != 0)
        error = errno;
    if (error == 0 && ::fstat(fd.Get(), &info) != 0)
        error = errno;
    if (error != 0)
        return giveUp(error);
    if ((error = fd.Close()) != 0)
        return giveUp(error);
    // Another file (or a link) took the name while this one was written: neither is touched.
    if (existing && !StillThere(place.folder, place.name, existing->info))
        return giveUp(kErrorFileSwapped);
    // renameat(2) replaces whatever holds the name by then, and never writes through a link.
    if (::renameat(place.folder, temp.constData(), place.folder, place.name.constData()) != 0) {
        error = errno;
        // A sticky folder (/tmp) lets only the owner replace a file, although we may write it.
        inPlaceInstead = existing && FolderRefused(error);
        return giveUp(inPlaceInstead ? 0 : error);
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    SyncFolder(place.folder);
    written = IdentityOf(info);
    return 0;
}

// Rewrites the file through the descriptor that was checked, so that its links, owner, mode and ACL
// stay; on any failure the bytes it held are written back. Only while the name still leads to it:
// this serves folders where others may swap the name for a link or a file of their own.
int ReplaceInPlace(const TrustedPath::Place& place, const QByteArray& bytes, Existing& existing)
{
    // Without its old bytes a failure could not be undone.
    if (!existing.readable)
        return EACCES;
    if (!StillThere(place.folder, place.name, existing.info))
        return kErrorFileSwapped;
    const int fd = existing.fd.Get();
    // Only the part the new bytes overwrite is kept when the old file is beyond what we read whole;
    // its tail is then cut only after the new bytes are safely on disk.
    const qint64 oldSize = existing.info.st_size;
    const qint64 keep = oldSize <= kMaxReadBytes ? oldSize : std::min<qint64>(oldSize, bytes.size());
    QByteArray old;
    bool longer = false;
    int error = ReadPrefix(fd, keep, keep, old, longer);
    if (error != 0)
        return error;
    error = WriteWhole(fd, bytes);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error == 0 && ::ftruncate(fd, bytes.size()) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        WriteWhole(fd, old);
        if (!longer)
            ::ftruncate(fd, oldSize);
        ::fsync(fd);
    }
    const int closeError = existing.fd.Close();
    return error != 0 ? error : closeError;
}
}

PosixFileAccess::PosixFileAccess(ChangeOwner changeOwnerWith, SetAcl setAclWith)
    : changeOwner(changeOwnerWith ? std::move(changeOwnerWith) : ChangeOwner(::fchown))
    , setAcl(setAclWith ? std::move(setAclWith) : SetAcl(SetAccessAcl))
{
}

IoResult PosixFileAccess::ReadAll(const QString& path, QByteArray& bytes, FileIdentity* read)
{
    const QByteArray name = BytesFromText(path);
    // Looked at before it is opened: opening a device or a pipe can wait or have effects of its own.
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return IoResult::Failed(Classify(errno, name), path);
    if (const int refused = ReadableFileKind(info))
        return IoResult::Failed(refused, path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return IoResult::Failed(Classify(errno, name), path);
    // The name may lead somewhere else by now; what counts is what was opened.
    int error = ::fstat(fd, &info) != 0 ? errno : ReadableFileKind(info);
    QByteArray content;
    bool beyond = false;
    if (error == 0)
        error = ReadPrefix(fd, info.st_size, kMaxReadBytes, content, beyond);
    // It grew past the bound since it was measured.
    if (error == 0 && beyond)
        error = kErrorFileTooLarge;
    ::close(fd);
    if (error != 0)
        return IoResult::Failed(error, path);
    bytes = std::move(content);
    if (read)
        *read = IdentityOf(info);
    return IoResult::Done();
}

IoResult PosixFileAccess::Replace(const QString& path, const QByteArray& bytes, FileIdentity& file)
{
    QByteArray name = BytesFromText(path);
    if (!name.startsWith('/')) {
        char* folder = ::getcwd(nullptr, 0);
        if (!folder)
            return IoResult::Failed(errno, path);
        name = QByteArray(folder) + '/' + name;
        std::free(folder);
    }
    TrustedPath::Place place;
    if (IoResult located = TrustedPath::Locate(name, place); !located.Ok()) {
        // A refused link is named itself: it may be a folder on the way.
        if (located.error != kErrorForeignLink)
            located.path = path;
        return located;
    }
    Existing existing;
    if (place.exists) {
        if (const int refused = WritableKind(place.info))
            return IoResult::Failed(refused, path);
        if (const int error = OpenExisting(place, existing))
            return IoResult::Failed(error, path);
    }
    // The file this name led to when it was read or saved last is gone from it: what is there now
    // may be another user's, with other permissions, and is not written.
    if (file.known && (!place.exists || IdentityOf(existing.info) != file))
        return IoResult::Failed(kErrorFileSwapped, path);
    int error = 0;
    bool inPlace = place.exists && existing.info.st_nlink > 1;
    // A rename would cut the file off from its other names.
    if (!inPlace) {
        FileIdentity written;
        error
            = ReplaceByRename(place, bytes, place.exists ? &existing : nullptr, changeOwner, setAcl, inPlace, written);
        if (error == 0 && !inPlace)
            file = written;
    }
    if (inPlace) {
        error = ReplaceInPlace(place, bytes, existing);
        if (error == 0)
            file = IdentityOf(existing.info);
    }
    return error == 0 ? IoResult::Done() : IoResult::Failed(error, path);
}

bool PosixFileAccess::IsTemporaryName(const char* name)
{
    const std::string_view text(name);
    const std::string_view prefix(kTemporaryPrefix);
    if (text.size() != prefix.size() + kTemporaryLetters || !text.starts_with(prefix))
        return false;
    return text.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}
