// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <sys/stat.h>

// The largest file the program reads whole or plays: room for a list of a few hundred thousand alarms
// with long messages, or one message of tens of megabytes, while a sparse 40 GB file or a device is
// refused before any memory is taken for it.
inline constexpr qint64 kMaxReadBytes = qint64 { 64 } << 20;

// 0 for a regular file; else what the name is instead, as one of the codes of storage/FileErrors.h:
// what Open and the sound player refuse without reading it.
inline int NotRegularFileKind(const struct stat& info)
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

// 0 for a regular file within kMaxReadBytes: what Open reads and the sound player plays; else why not.
inline int ReadableFileKind(const struct stat& info)
{
    if (const int refused = NotRegularFileKind(info))
        return refused;
    return info.st_size > kMaxReadBytes ? kErrorFileTooLarge : 0;
}

// Which file a name led to when it was read or written last: device and inode. A save compares it
// with the file the name leads to now.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;

    bool operator==(const FileIdentity&) const = default;
};

// Whole-file reads and safe replacement of files. Each reports done, or the errno of the failure (or
// one of the codes in storage/FileErrors.h) with the path; a missing folder on the way to the file is
// reported as ENOTDIR, a missing file as ENOENT. Neither ever waits on a pipe or a device. A path is the file
// name's bytes as TextFromBytes gives them (model/ByteText.h), so a name that is not UTF-8 is reached.
class IFileAccess {
public:
    virtual ~IFileAccess() = default;
    // Reads a regular file of at most kMaxReadBytes; anything else is refused unread. `read`, when
    // given, is set to the file that was read.
    virtual IoResult ReadAll(const QString& path, QByteArray& bytes, FileIdentity* read) = 0;
    IoResult ReadAll(const QString& path, QByteArray& bytes) { return ReadAll(path, bytes, nullptr); }
    // Writes the bytes to a new file beside the target, flushes it to disk and renames it over the
    // target only then, so a failure or a crash leaves either the old file or the new one, whole.
    // The new file has the old one's owner, group, mode and ACL, taken from the old file opened; a
    // file that did not exist is made as open(2) makes it, mode 0666 less the umask or the folder's
    // default ACL. Where that cannot work (a folder we may not write, a file with other hard links, an
    // owner, group or ACL the new file cannot be given) the file is rewritten in place, and its old
    // bytes are put back if that fails: a save never takes a file from its owner.
    // The name is reached as TrustedPath reaches it: a symbolic link another user made in a folder
    // others may write is refused (kErrorForeignLink, with the link's path). `file`, when known, is
    // the file the name led to when it was read or saved last: a name that leads to another file now,
    // or to none, is refused (kErrorFileSwapped), and so is a target that another file took the place
    // of during the save. A target that is not a regular file is refused too; each refusal leaves
    // everything as it was. On success `file` is the file the name now leads to.
    virtual IoResult Replace(const QString& path, const QByteArray& bytes, FileIdentity& file) = 0;
    // Replace with no file to compare: for a name just chosen, or Belvane's own files.
    IoResult ReplaceWith(const QString& path, const QByteArray& bytes)
    {
        FileIdentity any;
        return Replace(path, bytes, any);
    }
};
