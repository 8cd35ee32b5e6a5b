// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "ui/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWindowStateChangeEvent>

namespace {
struct TrayMenuItem {
    int command; // 0: a separator
    const char* text;
};

// Menu 144.
const TrayMenuItem kTrayMenu[] = {
    { ID_TRAY_RESTORE, "&Restore" },
    { 0, nullptr },
    { ID_TRAY_VIEWLOGS, "&View Logs" },
    { 0, nullptr },
    { ID_HELP_ABOUT, "A&bout" },
    { 0, nullptr },
    { ID_FILE_EXIT, "&Exit" },
};

void FillTrayMenu(QMenu& menu)
{
    for (const TrayMenuItem& item : kTrayMenu) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(item.command);
        if (item.command == ID_TRAY_RESTORE)
            menu.setDefaultAction(action);
    }
}
}

void CAlarmDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Where minimising is never reported, the icon is there from the start (and once a tray appears).
    if (event->type() == QEvent::ActivationChange && platform.tray.StaysShown() && !trayIconData.shown
        && platform.tray.IsAvailable()) {
        AddTrayIcon();
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The desktop has minimised the window; the program's own minimise follows. A late report
    // about a window already hidden changes nothing.
    const auto* change = static_cast<const QWindowStateChangeEvent*>(event);
    if (isVisible() && isMinimized() && !(change->oldState() & Qt::WindowMinimized))
        OnSysCommand(SC_MINIMIZE);
    // Minimised to the taskbar (no tray) or back from it.
    UpdateRingingNotification();
    WithdrawMissedNotifications();
}

void CAlarmDlg::AddTrayIcon()
{
    platform.tray.SetAvailabilityHandler([window = QPointer<CAlarmDlg>(this)](bool available) {
        if (window)
            window->OnTrayAvailabilityChanged(available);
    });
    // StatusNotifier hosts show the tray menu themselves.
    platform.tray.SetMenuHandlers(
        [window = QPointer<CAlarmDlg>(this)](QMenu& menu) {
            menu.setObjectName(QStringLiteral("IDR_TRAYMENU"));
            FillTrayMenu(menu);
            if (window)
                window->OnInitMenuPopup(&menu);
        },
        [window = QPointer<CAlarmDlg>(this)](int command) {
            if (window && command != 0)
                window->OnCommand(command, CommandSource::Menu);
        });
    platform.tray.Add(TrayIconNow(), TrayTipNow());
    trayIconData.shown = true;
}

void CAlarmDlg::OnSysCommand(int nID)
{
    if (nID == SC_MINIMIZE) {
        // With no tray to bring the window back from, it is minimised as any window is.
        if (!platform.tray.IsAvailable()) {
            if (!isMinimized())
                showMinimized();
            return;
        }
        AddTrayIcon();
        hide();
        UpdateRingingNotification();
        return;
    }
    // The system menu's About item; desktops here give the window no system menu to carry it.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        OnAbout();
        return;
    }
    // The window manager carries out every other system command itself.
}

void CAlarmDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason)
{
    // Double and middle clicks are not heard.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        OnRestore();
        break;
    case QSystemTrayIcon::Context: {
        const QPoint cursor = platform.app.CursorPos();
        int command = 0;
        {
            // The tray's menu, not the hidden window's: a top-level of the application, where
            // the accessibility tree shows it while it is open.
            QMenu menu;
            menu.setObjectName(QStringLiteral("IDR_TRAYMENU"));
            FillTrayMenu(menu);
            OnInitMenuPopup(&menu);
            // The menu takes the pointer and keys itself; activating the hidden window would only
            // ask the window manager to show it.
            if (const QAction* chosen = platform.modal.RunPopupMenu(menu, cursor))
                command = chosen->data().toInt();
        }
        // As a posted menu command, it runs once the menu is gone.
        if (command != 0)
            OnCommand(command, CommandSource::Menu);
        break;
    }
    default:
        break;
    }
}

void CAlarmDlg::OnRestore()
{
    // Hidden from the minimised state, the window would otherwise come back minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    platform.tray.Delete();
    // Where the icon stays for the whole run, Delete leaves it.
    trayIconData.shown = platform.tray.StaysShown();
    UpdateRingingNotification();
    WithdrawMissedNotifications();
    // A prompt open over the window is what the user came back for: it goes in front of it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible()) {
        modal->raise();
        modal->activateWindow();
    }
}

void CAlarmDlg::OnTrayAvailabilityChanged(bool available)
{
    // The icon went with the tray: the window goes back on the taskbar, minimised. It is shown
    // first, as a window mapped straight into the minimised state comes up normal on X11.
    if (available || !trayIconData.shown)
        return;
    platform.tray.Delete();
    trayIconData.shown = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    showMinimized();
}
