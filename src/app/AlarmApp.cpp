// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AlarmApp.h"

#include "app/CommandLine.h"
#include "app/LeftOverCopies.h"
#include "app/SessionEnd.h"
#include "app/TerminationSignals.h"
#include "app/UnchosenEnd.h"
#include "model/ByteText.h"
#include "platform/Logging.h"
#include "platform/QtPlatform.h"
#include "platform/desktop/SessionEvents.h"
#include "platform/files/RecoveryFile.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/SessionBusProbe.h"
#include "platform/instance/SingleInstanceLock.h"
#include "platform/time/ProcessAge.h"
#include "storage/FileErrors.h"
#include "ui/AlarmDlg.h"
#include "ui/DialogStyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The recovery files of the ends that come on another thread (a second signal's grace over, an end
// nobody chose while the GUI thread is busy): they may write until the process's last moment, so
// this one is never destroyed. It keeps no state of its own.
IRecoveryFiles& RecoveryFilesUntilTheEnd()
{
    static auto* const files = new RecoveryFile;
    return *files;
}

void KeepSaveInProgress()
{
    SessionEnd::KeepSaveInProgress(RecoveryFilesUntilTheEnd());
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
    const IoResult locked = lock.Acquire();
    if (locked.error == SingleInstanceLock::kHeldByAnother) {
        // Without a file the copy ends silently; with one it hands it over, still without a window.
        if (!file.isEmpty()) {
            QCoreApplication handOff(argc, argv);
            const QDeadlineTimer deadline(
                std::max<qint64>(kHandOffBoundMs - kHandOffEndMs - ProcessAge::Milliseconds(), 0));
            const IoResult handedOff = InstanceChannel::HandOff(file, deadline);
            if (!handedOff.Ok()) {
                // One line whatever the name holds; the reason may name it again.
                std::fprintf(stderr, "belvane: %s could not be handed to the running copy: %s\n",
                    OneLineBytes(file).constData(), OneLineBytes(HandOffErrorMessage(handedOff)).constData());
                exitStatus = kExitHandOffFailed;
            }
        }
        return false;
    }
    // Any other failure: run as the first copy, without the protection.
    if (!locked.Ok())
        qCWarning(lcSession).noquote() << "running without the single-instance lock:"
                                       << OneLineBytes(IoErrorLine(locked));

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
                const QString toOpen
                    = LeftOverCopies::ClaimAtStart(platform.Get().recoveryFiles, platform.Get().messages, file);
                // Listening first: a later copy need not wait for an error box about this file.
                if (const IoResult listening = channel.Listen(); !listening.Ok())
                    qCInfo(lcSession).noquote()
                        << "later copies cannot hand files over:" << OneLineBytes(IoErrorLine(listening));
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
