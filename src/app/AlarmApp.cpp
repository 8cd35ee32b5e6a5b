// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AlarmApp.h"

#include "app/CommandLine.h"
#include "app/TerminationSignals.h"
#include "model/ByteText.h"
#include "platform/InstanceChannel.h"
#include "platform/QtPlatform.h"
#include "platform/RecoveryFile.h"
#include "platform/SingleInstanceLock.h"
#include "storage/AlarmFile.h"
#include "ui/AlarmDlg.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
constexpr auto kInstanceMarker = "BELVANE_PROGRAM_TIMER_ISH!!!";
// How long a later copy waits for the running copy to take the file.
constexpr int kHandOffTimeoutMs = 2000;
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

// The program must end with nobody to ask: what is unsaved goes to the recovery file. True when
// nothing is left unsaved.
bool KeepUnsavedAlarms(const CAlarmDlg& dialog, Platform& platform)
{
    if (!dialog.AlarmsModified())
        return true;
    if (const int error = RecoveryFile::Write(platform.files, WriteAlarmFile(dialog.Events()))) {
        std::fprintf(stderr, "belvane: the unsaved alarms could not be kept in %s: %s\n",
            qPrintable(RecoveryFile::Path()), std::strerror(error));
        return false;
    }
    return true;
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
        exitCode = kExitUsage;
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
            const QString error = InstanceChannel::HandOff(file, kHandOffTimeoutMs);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "belvane: %s could not be handed to the running copy: %s\n",
                    BytesFromText(file).constData(), BytesFromText(error).constData());
                exitCode = kExitHandOffFailed;
            }
        }
        return false;
    }
    // Any other failure: run as the first copy, without the protection.

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belvane"));
    QApplication::setDesktopFileName(QStringLiteral("belvane"));
    // The window may be hidden behind the tray icon while a dialog closes; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    {
        CAlarmDlg dialog(platform.Get());
        TerminationSignals endSignals([&] {
            KeepUnsavedAlarms(dialog, platform.Get());
            platform.Get().tray.Delete();
            platform.Get().app.PostQuit(0);
        });
        // The session manager asks before the desktop session ends (logout, shutdown).
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &dialog, [&](QSessionManager& manager) {
            if (!dialog.AlarmsModified())
                return;
            if (!manager.allowsInteraction()) {
                if (KeepUnsavedAlarms(dialog, platform.Get()))
                    dialog.ForgetUnsavedAlarms();
                return;
            }
            if (!dialog.OnQueryEndSession()) {
                manager.cancel();
                return;
            }
            // Discarded or saved: the quit at the session's end closes the window without a question.
            dialog.ForgetUnsavedAlarms();
            manager.release();
        });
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
                const QString leftOver = RecoveryFile::ClaimLeftOver();
                if (!leftOver.isEmpty())
                    platform.Get().messages.ShowNoticeNonBlocking(
                        QStringLiteral("Belvane ended last time with alarms that were not saved. They were "
                                       "kept in %1; File > Open loads them.")
                            .arg(leftOver));
                // Listening first: a later copy need not wait for an error box about this file.
                channel.Listen();
                // The recovery file named on the command line was just moved aside: open it there.
                const bool namesLeftOver = !leftOver.isEmpty() && file == RecoveryFile::Path();
                if (!file.isEmpty())
                    dialog.OpenDocumentFile(namesLeftOver ? leftOver : file);
            },
            Qt::QueuedConnection);
        QApplication::exec();
    }
    return false;
}
