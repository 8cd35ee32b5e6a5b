// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The largest file the program reads whole or plays: room for a list of a few hundred thousand alarms
// with long messages, or one message of tens of megabytes, while a sparse 40 GB file or a device is
// refused before any memory is taken for it.
inline constexpr qint64 kMaxReadBytes = qint64 { 64 } << 20;

// Whole-file reads and safe replacement of files. Each returns 0, or the errno of the failure (or one
// of the codes in storage/FileErrors.h); a missing folder on the way to the file is reported as
// ENOTDIR, a missing file as ENOENT. Neither ever waits on a pipe or a device. A path is the file
// name's bytes as TextFromBytes gives them (model/ByteText.h), so a name that is not UTF-8 is reached.
class IFileAccess {
public:
    virtual ~IFileAccess() = default;
    // Reads a regular file of at most kMaxReadBytes; anything else is refused unread.
    virtual int ReadAll(const QString& path, QByteArray& bytes) = 0;
    // Writes the bytes to a new file beside the target, flushes it to disk and renames it over the
    // target only then, so a failure or a crash leaves either the old file or the new one, whole.
    // Where that cannot work (a folder we may not write, a file with other hard links) the file is
    // rewritten in place, and its old bytes are put back if that fails. So it is too when the new
    // file could not be given the old one's owner and group: a save never takes a file from its
    // owner. A target that is not a regular file, or that another file took the place of while it
    // was being saved, is refused and left as it was.
    virtual int ReplaceWith(const QString& path, const QByteArray& bytes) = 0;
};
