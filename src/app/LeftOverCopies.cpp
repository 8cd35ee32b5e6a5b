// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LeftOverCopies.h"

#include "model/ByteText.h"
#include "platform/Logging.h"
#include "platform/MessageBoxes.h"
#include "platform/RecoveryFiles.h"

#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

namespace {
// What the start tells of copies an earlier run left: kept alarms and saves cut short.
QString LeftOversNotice(const QStringList& leftOvers, const QStringList& interrupted, const QString& alarmFile)
{
    // With only one kind of copy found, the list holds one sentence and the join adds no space;
    // with both, one space parts them.
    QStringList parts;
    if (!leftOvers.isEmpty())
        parts.push_back(QStringLiteral("Belvane ended last time with alarms that were not saved. They were "
                                       "kept in %1; File > Open loads them.")
                            .arg(leftOvers.join(QStringLiteral(", "))));
    if (!interrupted.isEmpty())
        parts.push_back(QStringLiteral("A save beside %1 was cut short. What it was writing was kept in %2; "
                                       "File > Open loads it.")
                            .arg(QFileInfo(alarmFile).fileName(), interrupted.join(QStringLiteral(", "))));
    return parts.join(QLatin1Char(' '));
}
}

namespace LeftOverCopies {

QString ClaimAtStart(IRecoveryFiles& recoveryFiles, IMessageBoxes& messages, const QString& file)
{
    // The file named may be a copy an earlier run kept: it opens from where it is moved to.
    struct stat named { };
    // The identity of the named file is taken before anything is claimed, since claiming may move
    // it and the name would then lead nowhere. With an empty name stat is not called, and
    // namedExists stays false.
    const bool namedExists = !file.isEmpty() && ::stat(BytesFromText(file).constData(), &named) == 0;
    QString toOpen = file;
    QStringList leftOvers;
    for (const IRecoveryFiles::Kept& leftOver : recoveryFiles.ClaimLeftOvers(file)) {
        leftOvers.push_back(leftOver.path);
        // Device and inode together identify the file however its path was spelled, a symbolic
        // link included, because stat follows links. Without namedExists the zeroed struct would
        // be compared.
        if (namedExists && leftOver.device == named.st_dev && leftOver.inode == named.st_ino)
            toOpen = leftOver.path;
    }
    QStringList interrupted;
    // These are only reported: a save cut short never changes which file is opened.
    for (const IRecoveryFiles::Kept& save : recoveryFiles.ClaimInterruptedSaves(file))
        interrupted.push_back(save.path);
    if (!leftOvers.isEmpty() || !interrupted.isEmpty()) {
        const QString notice = LeftOversNotice(leftOvers, interrupted, file);
        qCWarning(lcFiles).noquote() << "Copies an earlier run left:" << OneLineBytes(notice);
        // Does not block, so the caller gets its file to open while the notice is still showing.
        messages.ShowNoticeNonBlocking(QStringLiteral("Belvane"), notice);
    }
    return toOpen;
}

}
