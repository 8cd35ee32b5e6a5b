// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AlarmApp.h"
#include "platform/instance/InstanceChannel.h"

#include <QByteArray>
#include <QString>

namespace {
// On a Wayland session the window goes through XWayland unless the user chose a platform: a Wayland
// client is never told that it was minimised, so it could not hide behind its tray icon.
void PreferXWayland()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
}

int main(int argc, char* argv[])
{
    PreferXWayland();
    InstanceChannel::PreventBusAutoLaunch();
    CAlarmApp app(argc, argv);
    app.InitInstance();
    return app.ExitStatus();
}
