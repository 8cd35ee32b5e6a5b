// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SoundPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr char kToneName[] = "alarm.wav";
}

QString ResolveSoundPath(const QString& soundFile, const QStringList& dataDirs, const FileExistsFn& exists)
{
    // A missing absolute path also stops here: joined to a data folder, it would stay the same
    // path, so the search could not find anything new.
    if (soundFile.isEmpty() || exists(soundFile) || QDir::isAbsolutePath(soundFile))
        return soundFile;
    for (const QString& dir : dataDirs) {
        QString candidate = QDir(dir).filePath(soundFile);
        if (exists(candidate))
            return candidate;
    }
    return soundFile;
}

QString DefaultTonePath(const QStringList& dataDirs, const FileExistsFn& exists)
{
    for (const QString& dir : dataDirs) {
        QString candidate = QDir(dir).filePath(QString::fromLatin1(kToneName));
        if (exists(candidate))
            return candidate;
    }
    // Unlike ResolveSoundPath, a failed search gives an empty string, so a caller can tell that no
    // folder holds the tone.
    return QString();
}

QStringList SoundDataDirs()
{
    QStringList dirs;
    // applicationDirPath needs a QCoreApplication; without one the folder beside the binary is
    // left out.
    if (QCoreApplication::instance())
        dirs.push_back(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/belvane")));
    const char* const compiledDirs[] = {
        BELVANE_DATA_DIR,
#ifdef BELVANE_SOURCE_RES_DIR
        BELVANE_SOURCE_RES_DIR,
#endif
    };
    for (const char* dir : compiledDirs) {
        const QString path = QDir::cleanPath(QString::fromUtf8(dir));
        // Both sides went through cleanPath, so equal folders compare equal as text: a binary in
        // /usr/bin gives /usr/share/belvane, which is not added twice.
        if (!dirs.contains(path))
            dirs.push_back(path);
    }
    return dirs;
}

bool SoundFileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool IsSoundFileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts: "a.mp3.txt" is refused and "a.b.WAV" accepted.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot + 1);
    return extension.compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
}
