#pragma once

#include "platform/TrayIcon.h"

#include <memory>

class QSystemTrayIcon;

// The notification-area icon on Qt.
class QtTrayIcon final : public ITrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool IsAvailable() const override;
    void Add(int iconId, const QIcon& icon, const QString& tip) override;
    void Delete() override;
    bool IsShown() const override;
    void SetNotifyHandler(std::function<void(int iconId, int mouseMessage)> handler) override;

private:
    std::unique_ptr<QSystemTrayIcon> icon;
    int shownId = 0;
    std::function<void(int, int)> notify;
};
