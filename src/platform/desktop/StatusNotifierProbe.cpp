// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/StatusNotifierProbe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSystemTrayIcon>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// A session bus or a watcher that does not answer must not hold up the window for long.
constexpr int kBusTimeoutMs = 250;
}

struct StatusNotifierProbe::Question {
    std::mutex mutex;
    std::condition_variable answered;
    bool asked = false;
    bool chosen = false;
};

StatusNotifierProbe::StatusNotifierProbe()
    : question(std::make_shared<Question>())
{
}

// A question still open stays with its worker, which holds its own share of it.
StatusNotifierProbe::~StatusNotifierProbe() = default;

StatusNotifierProbe::Watcher StatusNotifierProbe::Look() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Watcher::None;
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    // The call's own timeout bounds the wait: the bus library reports it as an error reply.
    QDBusPendingReply<QDBusVariant> reply = bus.asyncCall(get, kBusTimeoutMs);
    reply.waitForFinished();
    if (reply.isValid())
        return reply.value().variant().toBool() ? Watcher::WithHost : Watcher::WithoutHost;
    switch (reply.error().type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
        return Watcher::None;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return Watcher::Silent;
    default:
        // It answered, with an error: a watcher without that property has no host to offer.
        return Watcher::WithoutHost;
    }
}

bool StatusNotifierProbe::QtTrayChosen(Watcher watcher)
{
    std::unique_lock lock(question->mutex);
    // With no watcher, Qt's question goes no further than the bus itself, which answers at once.
    if (!question->asked && watcher == Watcher::None)
        return true;
    if (!question->asked) {
        question->asked = true;
        // Detached: a watcher that never answers keeps it waiting for Qt's 25 s, which the program
        // need not wait for at exit. The icon is never shown; making it is what settles Qt's choice.
        std::thread([shared = question] {
            {
                const QSystemTrayIcon settle;
            }
            const std::lock_guard done(shared->mutex);
            shared->chosen = true;
            shared->answered.notify_all();
        }).detach();
    }
    question->answered.wait_for(lock, std::chrono::milliseconds(kBusTimeoutMs), [this] { return question->chosen; });
    return question->chosen;
}
