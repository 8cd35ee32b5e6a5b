// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "model/ByteText.h"
#include "platform/Logging.h"
#include "storage/FileErrors.h"

#include <QStringList>
#include <cstdio>

namespace {
// Files that may wait at once: a client calling in a loop is refused beyond this, and told so,
// instead of filling memory.
constexpr std::size_t kMaxWaitingHandOffs = 64;
// The failures one box names; the rest are counted.
constexpr qsizetype kMaxNamedFailures = 10;
}

QString CAlarmDlg::HandOffFile(const QString& path)
{
    // Taken now, it could only be dropped: the copy hears so.
    if (exiting || handOffsRefused) {
        qCWarning(lcSession).noquote() << "a hand-off of" << OneLineBytes(path) << "was refused: the program is ending";
        return QStringLiteral("the running copy is ending and will not open it");
    }
    if (handOffs.size() >= kMaxWaitingHandOffs) {
        // A client calling in a loop would otherwise fill the log as it would have filled memory.
        if (!std::exchange(handOffQueueFullLogged, true))
            qCWarning(lcSession).noquote()
                << "a hand-off of" << OneLineBytes(path) << "was refused:" << kMaxWaitingHandOffs
                << "files are already waiting to be opened; the next refusals go unlogged until one is taken";
        return QStringLiteral("%1 files are already waiting to be opened; %2 was not taken")
            .arg(kMaxWaitingHandOffs)
            .arg(path);
    }
    handOffs.push_back(path);
    handOffQueueFullLogged = false;
    PostHandOffs();
    return {};
}

void CAlarmDlg::RefuseHandOffs()
{
    handOffsRefused = true;
    // Their copies were told the files were taken: the user hears here that they were not opened.
    for (const QString& path : handOffs) {
        std::fprintf(stderr,
            "belvane: %s was handed over by another copy and will not be opened: the program is ending\n",
            OneLineBytes(path).constData());
        qCWarning(lcSession).noquote() << OneLineBytes(path)
                                       << "was handed over and will not be opened: the program is ending";
    }
    handOffs.clear();
}

void CAlarmDlg::OnModalClosed()
{
    if (!handOffs.empty())
        PostHandOffs();
}

// From the event loop: never inside the command whose dialog just closed, which goes on with the
// list as it was.
void CAlarmDlg::PostHandOffs()
{
    if (handOffsPosted)
        return;
    handOffsPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            handOffsPosted = false;
            OpenHandedOffFiles();
        },
        Qt::QueuedConnection);
}

void CAlarmDlg::OpenHandedOffFiles()
{
    // A dialog still open runs this again when it closes.
    if (openingHandOffs || modalTracking.AnyOpen())
        return;
    openingHandOffs = true;
    QStringList failures;
    while (!handOffs.empty()) {
        const QString path = handOffs.front();
        handOffs.pop_front();
        // A file that cannot be read is reported without a question first, and with the other
        // failures in one box.
        QByteArray bytes;
        if (const IoResult read = platform.files.ReadAll(path, bytes); !read.Ok()) {
            failures.push_back(FileErrorMessage(read));
            continue;
        }
        bytes = QByteArray();
        ShowHandOffFailures(failures);
        failures.clear();
        OpenDocumentFile(path);
    }
    ShowHandOffFailures(failures);
    openingHandOffs = false;
    // Handed over while the last box was open.
    if (!handOffs.empty())
        PostHandOffs();
}

void CAlarmDlg::ShowHandOffFailures(const QStringList& failures)
{
    if (failures.isEmpty())
        return;
    if (failures.size() == 1) {
        qCWarning(lcSession).noquote() << "a file handed over was not opened:" << OneLineBytes(failures.front());
        platform.messages.ShowError(failures.front());
        return;
    }
    QString text = QStringLiteral("%1 files handed over could not be opened:").arg(failures.size());
    for (qsizetype i = 0; i < std::min(failures.size(), kMaxNamedFailures); ++i)
        text += QLatin1Char('\n') + failures[i];
    if (failures.size() > kMaxNamedFailures)
        text += QStringLiteral("\nand %1 more.").arg(failures.size() - kMaxNamedFailures);
    // One line, as the box is one: its line breaks written as \n.
    qCWarning(lcSession).noquote() << OneLineBytes(text);
    platform.messages.ShowError(text);
}
