#include "app/AlarmApp.h"

#include "platform/QtPlatform.h"
#include "platform/SingleInstanceLock.h"
#include "ui/AlarmDlg.h"

#include <memory>

namespace {
constexpr auto kInstanceMarker = "BELVANE_PROGRAM_TIMER_ISH!!!";
}

bool CAlarmApp::InitInstance()
{
    // The lock stays held for the life of the process; the kernel drops it when we end.
    static SingleInstanceLock lock { QString::fromLatin1(kInstanceMarker) };
    if (lock.Acquire() == SingleInstanceLock::Result::AlreadyRunning)
        return false;
    // Any other failure: run as the first copy, without the protection.

    QtPlatform platform;
    {
        CAlarmDlg dialog(platform.Get());
        exitCode = platform.Get().modal.RunModal(dialog) < 0 ? 1 : 0;
    }
    return false;
}
