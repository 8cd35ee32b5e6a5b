// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;

// The notification-area icon.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // Whether the desktop has a system tray right now.
    virtual bool IsAvailable() const = 0;
    virtual void Add(const QIcon& icon, const QString& tip) = 0;
    virtual void Delete() = 0;
    // Changes the picture and the tip of the icon shown; nothing when none is shown.
    virtual void Update(const QIcon& icon, const QString& tip) = 0;
    // Called with Qt's reason for each activation of the icon.
    virtual void SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler) = 0;
    // Called when the system tray comes or goes while the icon is shown.
    virtual void SetAvailabilityHandler(std::function<void(bool available)> handler) = 0;
    // Whether the icon stays for the whole run: where the desktop never tells a window that it was
    // minimised (a Wayland session), the icon is the one sure way back to the window.
    virtual bool StaysShown() const { return false; }
    // For trays that show the icon's menu themselves (StatusNotifier hosts): fill makes the tray menu
    // (items carry their command in QAction::data), run carries out the command chosen from it.
    virtual void SetMenuHandlers(std::function<void(QMenu& menu)> fill, std::function<void(int command)> run) = 0;
};
