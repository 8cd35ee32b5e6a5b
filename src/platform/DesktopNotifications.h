// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

// Desktop notifications (the freedesktop notification service on the session bus). Every call
// returns at once: a missing or hung server costs nothing and is never waited for.
class IDesktopNotifications {
public:
    // The ringing alarm has one notification at a time, which a new one replaces; each notification
    // of missed alarms is one of its own, beside the earlier ones.
    enum class Kind { Ringing, Missed };
    struct Action {
        QString key;
        QString label;
    };

    virtual ~IDesktopNotifications() = default;
    // Shows a notification of this kind (replacing the ringing one). Summary and body are plain text.
    // Actions are offered only where the server supports them.
    virtual void Show(Kind kind, const QString& summary, const QString& body, const std::vector<Action>& actions) = 0;
    // Withdraws every notification of this kind that is shown.
    virtual void Withdraw(Kind kind) = 0;
    // Called on the GUI thread, from the event loop, with the key of the action the user chose.
    virtual void SetActionHandler(std::function<void(Kind kind, const QString& key)> handler) = 0;
};

// No notification service: shows nothing.
class NoDesktopNotifications final : public IDesktopNotifications {
public:
    void Show(Kind, const QString&, const QString&, const std::vector<Action>&) override { }
    void Withdraw(Kind) override { }
    void SetActionHandler(std::function<void(Kind, const QString&)>) override { }
};
