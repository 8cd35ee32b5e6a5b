// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecoveryFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace RecoveryFile {

QString Folder()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths are to be ignored, as the base-directory rules say.
    const QString base
        = !state.isEmpty() && QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/belvane"));
}

QString Path()
{
    return Folder() + QStringLiteral("/unsaved-alarms.txt");
}

int Write(IFileAccess& files, const QByteArray& bytes)
{
    const QString folder = Folder();
    if (!QFileInfo(folder).isDir()) {
        // The parents as mkdir -p makes them; Belvane's own folder private.
        if (!QDir().mkpath(QFileInfo(folder).path()))
            return ENOTDIR;
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return files.ReplaceWith(Path(), bytes);
}

QString ClaimLeftOver()
{
    const QFileInfo left(Path());
    if (!left.isFile())
        return {};
    const QString stamp = left.lastModified().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? QStringLiteral("unsaved-alarms-%1.txt").arg(stamp)
                                    : QStringLiteral("unsaved-alarms-%1-%2.txt").arg(stamp).arg(n);
        QString target = Folder() + QLatin1Char('/') + name;
        if (QFileInfo::exists(target))
            continue;
        // rename(2) within the folder: never a copy, and it keeps the bytes as they were written.
        if (::rename(QFile::encodeName(left.filePath()).constData(), QFile::encodeName(target).constData()) == 0)
            return target;
        break;
    }
    return left.filePath();
}

}
