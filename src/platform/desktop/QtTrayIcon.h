// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrayIcon.h"

#include <cstdint>
#include <memory>
#include <optional>

class QMenu;
class StatusNotifierProbe;
class QSystemTrayIcon;
class QTimer;

// The notification-area icon on Qt: an XEmbed tray on X11 or a StatusNotifier host on the session bus.
class QtTrayIcon final : public ITrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;
    bool IsAvailable() const override;
    void Add(const QIcon& icon, const QString& tip) override;
    void Delete() override;
    void Update(const QIcon& icon, const QString& tip) override;
    void SetNotifyHandler(std::function<void(QSystemTrayIcon::ActivationReason reason)> handler) override;
    void SetAvailabilityHandler(std::function<void(bool available)> handler) override;
    bool StaysShown() const override;
    void SetMenuHandlers(std::function<void(QMenu& menu)> fill, std::function<void(int command)> run) override;

    // Which tray Qt draws its icons in. Qt settles this at its first tray icon and keeps it for the
    // process, so until then the program looks for either itself.
    enum class Kind { Undecided, XEmbed, StatusNotifier };

private:
    class ModalClickFilter;

    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    // A press of an X pointer button on a window of the program; true when it is a click on the icon
    // that Qt would hold back, which is then reported here.
    bool OnBlockedPress(std::uint32_t window, std::uint32_t button);
    void CheckAvailability();
    void DropIcon();

    Kind kind = Kind::Undecided;
    std::unique_ptr<StatusNotifierProbe> statusNotifier;
    // What the last look before the first icon heard from the bus, which the icon's kind follows.
    mutable std::optional<bool> hostSeen;
    std::unique_ptr<QSystemTrayIcon> icon;
    // StatusNotifier hosts show the icon's menu themselves, from this copy of the tray menu.
    std::unique_ptr<QMenu> hostMenu;
    // Qt reports no change of the tray's presence, so it is looked at while the icon is shown.
    std::unique_ptr<QTimer> availabilityPoll;
    bool lastAvailable = false;
    std::function<void(QSystemTrayIcon::ActivationReason)> notify;
    std::function<void(bool)> availabilityChanged;
    std::function<void(QMenu&)> fillMenu;
    std::function<void(int)> runCommand;
    // Last, so that it goes first: it calls into the members above.
    std::unique_ptr<ModalClickFilter> clickFilter;
};
