#include "app/AlarmApp.h"

#include "platform/QtPlatform.h"
#include "platform/SingleInstanceLock.h"
#include "ui/AlarmDlg.h"

#include <QApplication>

namespace {
constexpr auto kInstanceMarker = "BELVANE_PROGRAM_TIMER_ISH!!!";
}

CAlarmApp::CAlarmApp(int& argCount, char** argValues)
    : argc(argCount)
    , argv(argValues)
{
}

bool CAlarmApp::InitInstance()
{
    // Held for the life of the process and never released by hand: the kernel drops it when the
    // process ends, however it ends.
    static SingleInstanceLock lock { QString::fromLatin1(kInstanceMarker) };
    if (lock.Acquire() == SingleInstanceLock::Result::AlreadyRunning)
        return false;
    // Any other failure: run as the first copy, without the protection.

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belvane"));
    QApplication::setDesktopFileName(QStringLiteral("belvane"));
    // The window may be hidden behind the tray icon while a dialog closes; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    {
        CAlarmDlg dialog(platform.Get());
        // The modal run of a window that has no owner: it disables no other window. QDialog::exec()
        // would make it application-modal and so block every other top-level window, such as an
        // error box that must stay usable while the program goes on. Exit's quit ends this loop.
        dialog.show();
        QApplication::exec();
    }
    return false;
}
