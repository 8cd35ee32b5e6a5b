// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

// Desktop notifications (the freedesktop notification service on the session bus). Every call
// returns at once: a missing or hung server costs nothing and is never waited for.
class IDesktopNotifications {
public:
    // Each kind holds at most one notification at a time; a new one of a kind replaces the old.
    enum class Kind { Ringing, Missed };
    struct Action {
        QString key;
        QString label;
    };

    virtual ~IDesktopNotifications() = default;
    // Shows (or replaces) the notification of this kind. Summary and body are plain text. Actions are
    // offered only where the server supports them.
    virtual void Show(Kind kind, const QString& summary, const QString& body, const std::vector<Action>& actions) = 0;
    // Withdraws the notification of this kind, if one is shown.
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
