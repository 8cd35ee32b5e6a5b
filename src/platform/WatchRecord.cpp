// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WatchRecord.h"

#include "platform/FileAccess.h"
#include "platform/RecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WatchRecord {

namespace {
    constexpr char kSecondTag[] = "second ";
    constexpr char kFileTag[] = "file ";
}

QString Path()
{
    return RecoveryFile::Folder() + QStringLiteral("/last-watched");
}

// The canonical path is empty for a file that does not exist. The key is then the absolute path
// with links unresolved, so it can change once the file is there.
QString FileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A missing, unreadable or malformed record gives nullopt alike. For "second 42\nfile /a\n"
// lineEnd is 9, so the number is the 2 bytes from index 7, and the path is what follows "file "
// less the last line feed. The sizeof of a tag counts its closing NUL, hence the - 1.
std::optional<Record> Read()
{
    QByteArray bytes;
    PosixFileAccess files;
    if (files.ReadAll(Path(), bytes) != 0)
        return std::nullopt;
    // "second N\nfile PATH\n"; the path is every byte up to the last line feed, so it may hold any.
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (!bytes.startsWith(kSecondTag) || lineEnd < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    bool ok = false;
    const qlonglong second
        = bytes.mid(qsizetype(sizeof kSecondTag - 1), lineEnd - qsizetype(sizeof kSecondTag - 1)).toLongLong(&ok);
    const QByteArray rest = bytes.mid(lineEnd + 1);
    if (!ok || !rest.startsWith(kFileTag))
        return std::nullopt;
    return Record { static_cast<std::time_t>(second),
        QFile::decodeName(rest.mid(qsizetype(sizeof kFileTag - 1)).chopped(1)) };
}

int Write(const Record& record)
{
    const QString folder = RecoveryFile::Folder();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(QFileInfo(folder).path()))
            return ENOTDIR;
        // EEXIST is accepted because another process may have made the folder since the check
        // above.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    const QByteArray path = QFile::encodeName(Path());
    // The replacement keeps the mode of the file it replaces: made private first, whatever the umask.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // O_NOFOLLOW makes a link at this path an error, and O_NONBLOCK keeps a FIFO without a reader
    // from blocking the open. Without O_TRUNC the old record stays intact until it is replaced.
    if (fd < 0)
        return errno;
    // The mode passed to open counts only for a new file, so an existing one is tightened here.
    // The error is saved before close can change errno.
    const int modeError = ::fchmod(fd, 0600) != 0 ? errno : 0;
    ::close(fd);
    if (modeError)
        return modeError;
    const QByteArray bytes = kSecondTag + QByteArray::number(static_cast<qlonglong>(record.second)) + '\n' + kFileTag
        + QFile::encodeName(record.file) + '\n';
    PosixFileAccess files;
    return files.ReplaceWith(Path(), bytes);
}

}
