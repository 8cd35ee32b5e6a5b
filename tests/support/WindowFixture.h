// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakePlatform.h"
#include "ui/AlarmDlg.h"

#include <QCoreApplication>

// The main window on the fake platform as start-up leaves it: shown, its first events handled.
// Tests derive their own window from it to add the helpers they need.
struct WindowFixture {
    enum class Start { Shown, ShownAndActive };

    explicit WindowFixture(Start start = Start::Shown)
    {
        dlg.show();
        if (start == Start::ShownAndActive)
            dlg.activateWindow();
        QCoreApplication::processEvents();
    }

    FakePlatform fake;
    CAlarmDlg dlg { fake.Get() };
};
