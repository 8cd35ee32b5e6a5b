// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopNotifications.h"

#include <QObject>
#include <map>
#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;

// The freedesktop notification service on the session bus. Nothing is sent before the first Show;
// then the server's capabilities are asked once. Every call is asynchronous: requests made while an
// answer is awaited are kept (only the latest per kind) and sent when it comes, or when the bus gives
// up on it.
class QtDesktopNotifications final : public QObject, public IDesktopNotifications {
    Q_OBJECT
public:
    QtDesktopNotifications();
    ~QtDesktopNotifications() override;

    void Show(Kind kind, const QString& summary, const QString& body, const std::vector<Action>& actions) override;
    void Withdraw(Kind kind) override;
    void SetActionHandler(std::function<void(Kind kind, const QString& key)> handler) override;

private slots:
    void OnActionInvoked(uint id, const QString& key, const QDBusMessage& message);
    void OnNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct Wanted {
        bool show = false;
        QString summary;
        QString body;
        std::vector<Action> actions;
    };
    // One notification: its kind, the server's id for it, the unique bus name of the server that
    // gave it (only its signals count), and what waits for the server's answer.
    struct Slot {
        Kind kind = Kind::Ringing;
        uint id = 0;
        QString server;
        bool awaitingId = false;
        std::optional<Wanted> next;
        // A bystander's signal for this notification was logged; the next ones are not.
        bool bystanderLogged = false;
        // Shown, or on its way to the server.
        bool Live() const { return id != 0 || awaitingId || next; }
    };
    enum class Capabilities { NotAsked, Asked, Known };

    void AskCapabilities();
    void OnCapabilities(QDBusPendingCallWatcher* watcher);
    void Want(int key, Wanted wanted);
    void Carry(int key, Slot& slot, const Wanted& wanted);
    void OnNotifyAnswer(int key, QDBusPendingCallWatcher* watcher);

    Capabilities capabilities = Capabilities::NotAsked;
    bool noBus = false;
    bool offersActions = false;
    bool offersBodyMarkup = false;
    bool offersBody = true;
    // Key 0 is the ringing alarm's; each notification of missed alarms has a key of its own.
    std::map<int, Slot> notices;
    int lastKey = 0;
    std::function<void(Kind, const QString&)> onAction;
};
