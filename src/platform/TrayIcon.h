#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

// The notification-area icon.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // Whether the desktop has a system tray right now.
    virtual bool IsAvailable() const = 0;
    virtual void Add(const QIcon& icon, const QString& tip) = 0;
    virtual void Delete() = 0;
    // Called with Qt's reason for each activation of the icon.
    virtual void SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler) = 0;
    // Called when the system tray comes or goes while the icon is shown.
    virtual void SetAvailabilityHandler(std::function<void(bool available)> handler) = 0;
};
