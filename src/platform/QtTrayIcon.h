#pragma once

#include "platform/TrayIcon.h"

#include <memory>

class QTimer;

// The notification-area icon on Qt.
class QtTrayIcon final : public ITrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool IsAvailable() const override;
    void Add(const QIcon& icon, const QString& tip) override;
    void Delete() override;
    void SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler) override;
    void SetAvailabilityHandler(std::function<void(bool available)> handler) override;

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void CheckAvailability();

    std::unique_ptr<QSystemTrayIcon> icon;
    // Qt reports no change of the tray's presence, so it is looked at while the icon is shown.
    std::unique_ptr<QTimer> availabilityPoll;
    bool lastAvailable = false;
    std::function<void(QSystemTrayIcon::ActivationReason)> notify;
    std::function<void(bool)> availabilityChanged;
};
