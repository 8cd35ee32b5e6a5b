// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AlarmApp.h"

#include "app/CommandLine.h"
#include "app/SessionEnd.h"
#include "app/TerminationSignals.h"
#include "app/UnchosenEnd.h"
#include "model/ByteText.h"
#include "platform/QtPlatform.h"
#include "platform/desktop/SessionEvents.h"
#include "platform/files/RecoveryFile.h"
#include "platform/files/SaveInProgress.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/SessionBusProbe.h"
#include "platform/instance/SingleInstanceLock.h"
#include "platform/time/ProcessAge.h"
#include "ui/AlarmDlg.h"
#include "ui/DialogStyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr auto kInstanceMarker = "BELVANE_PROGRAM_TIMER_ISH!!!";
// A later copy has ended within this time from its start, whatever the bus does: less what the
// end takes once the hand-off gave up (the line on stderr, Qt's teardown).
constexpr int kHandOffBoundMs = 2000;
constexpr int kHandOffEndMs = 250;
// How long the session bus has to answer before the first copy keeps Qt off it for the run.
constexpr int kBusProbeMs = 500;
constexpr int kExitHandOffFailed = 1;
constexpr int kExitUsage = 2;

// As bytes: a file name that is not UTF-8 must reach the file system as it was typed.
QList<QByteArray> Arguments(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QByteArray(argv[i]));
    return arguments;
}

// A save the GUI thread is still writing when the process must end now: its bytes go to the
// recovery place, handed to the file system without waiting for the disk that holds the save up.
void KeepSaveInProgress()
{
    const SaveInProgress::Snapshot save = SaveInProgress::Current();
    if (!save.saving)
        return;
    RecoveryFile::Kept kept;
    const RecoveryFile::Outcome outcome = RecoveryFile::WriteUnflushed(save.bytes, save.alarmFile, kept);
    // Paths byte for byte, as the file system has them.
    for (const QString& failure : outcome.failures)
        std::fprintf(
            stderr, "belvane: the alarms being saved could not be kept in %s\n", OneLineBytes(failure).constData());
    if (outcome.path.isEmpty())
        std::fprintf(stderr,
            "belvane: the save of %s did not finish, and the alarms it was writing could be kept nowhere\n",
            OneLineBytes(save.alarmFile).constData());
    else
        std::fprintf(stderr, "belvane: the save of %s did not finish; the alarms it was writing were kept in %s\n",
            OneLineBytes(save.alarmFile).constData(), OneLineBytes(outcome.path).constData());
}

// What the start tells of copies an earlier run left: kept alarms and saves cut short.
QString LeftOversNotice(const QStringList& leftOvers, const QStringList& interrupted, const QString& alarmFile)
{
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

// Empty when the working folder has no name any more (it was deleted).
QByteArray WorkingFolder()
{
    char* folder = ::getcwd(nullptr, 0);
    if (!folder)
        return {};
    QByteArray name(folder);
    std::free(folder);
    return name;
}
}

CAlarmApp::CAlarmApp(int& argCount, char** argValues)
    : argc(argCount)
    , argv(argValues)
{
}

bool CAlarmApp::InitInstance()
{
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv), WorkingFolder());
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(HelpText()), stdout);
        return false;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(VersionText()), stdout);
        return false;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "belvane: %s\n%s", BytesFromText(commandLine.error).constData(), qPrintable(UsageText()));
        exitStatus = kExitUsage;
        return false;
    case CommandLine::Action::Run:
        break;
    }
    const QString& file = commandLine.file;
    // Held for the life of the process and never released by hand: the kernel drops it when the
    // process ends, however it ends.
    static SingleInstanceLock lock { QString::fromLatin1(kInstanceMarker) };
    if (lock.Acquire() == SingleInstanceLock::Result::AlreadyRunning) {
        // Without a file the copy ends silently; with one it hands it over, still without a window.
        if (!file.isEmpty()) {
            QCoreApplication handOff(argc, argv);
            const QDeadlineTimer deadline(
                std::max<qint64>(kHandOffBoundMs - kHandOffEndMs - ProcessAge::Milliseconds(), 0));
            const QString error = InstanceChannel::HandOff(file, deadline);
            if (!error.isEmpty()) {
                // One line whatever the name holds; the reason may name it again.
                std::fprintf(stderr, "belvane: %s could not be handed to the running copy: %s\n",
                    OneLineBytes(file).constData(), OneLineBytes(error).constData());
                exitStatus = kExitHandOffFailed;
            }
        }
        return false;
    }
    // Any other failure: run as the first copy, without the protection.

    // Before Qt makes its threads and touches the bus.
    TerminationSignals::TakeOverBeforeThreads();
    TerminationSignals::SetGraceOverAction(KeepSaveInProgress);
    SessionBusProbe::KeepOffSilentBuses(kBusProbeMs);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belvane"));
    QApplication::setDesktopFileName(QStringLiteral("belvane"));
    // The window may be hidden behind the tray icon while a dialog closes; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window is built: every dialog is laid out and drawn by it.
    DialogStyle::Install();

    QtPlatform platform;
    {
        CAlarmDlg dialog(platform.Get());
        SessionEnd sessionEnd(dialog, platform.Get());
        UnchosenEnd unchosenEnd([&] { sessionEnd.OnUnchosenEnd(); }, KeepSaveInProgress);
        TerminationSignals endSignals([&] { sessionEnd.OnEnd(); });
        // The session manager's save-yourself and Die (logout, shutdown, a checkpoint).
        QtSessionEvents sessionEvents([&](ISessionRequest& request) { sessionEnd.OnSaveYourself(request); },
            [&] { sessionEnd.OnDie(); }, [&] { sessionEnd.OnSessionGoesOn(); });
        InstanceChannel channel([&dialog](const QString& path) { return dialog.HandOffFile(path); });
        // The modal run of a window that has no owner: it disables no other window. QDialog::exec()
        // would make it application-modal and so block every other top-level window, such as an
        // error box that must stay usable while the program goes on. Exit's quit ends this loop.
        dialog.show();
        // Once the loop runs (so that a quit from a box opened here ends it): the notice of a copy an
        // earlier run kept, the channel for later copies, and the file of the command line.
        QMetaObject::invokeMethod(
            &dialog,
            [&] {
                unchosenEnd.Arm();
                // The file named may be a copy an earlier run kept: it opens from where it is moved to.
                struct stat named { };
                const bool namedExists = !file.isEmpty() && ::stat(BytesFromText(file).constData(), &named) == 0;
                QString toOpen = file;
                QStringList leftOvers;
                for (const RecoveryFile::Kept& leftOver : RecoveryFile::ClaimLeftOvers(file)) {
                    leftOvers.push_back(leftOver.path);
                    if (namedExists && leftOver.device == named.st_dev && leftOver.inode == named.st_ino)
                        toOpen = leftOver.path;
                }
                QStringList interrupted;
                for (const RecoveryFile::Kept& save : RecoveryFile::ClaimInterruptedSaves(file))
                    interrupted.push_back(save.path);
                if (!leftOvers.isEmpty() || !interrupted.isEmpty())
                    platform.Get().messages.ShowNoticeNonBlocking(
                        QStringLiteral("Belvane"), LeftOversNotice(leftOvers, interrupted, file));
                // Listening first: a later copy need not wait for an error box about this file.
                channel.Listen();
                if (!toOpen.isEmpty())
                    dialog.OpenDocumentFile(toOpen);
            },
            Qt::QueuedConnection);
        exitStatus = QApplication::exec();
        unchosenEnd.Disarm();
        sessionEnd.OnNormalEnd();
    }
    return false;
}
