// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/QtDesktopNotifications.h"

#include "model/ByteText.h"
#include "platform/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A hung server is given up on after this long; what waited for it is then sent.
constexpr int kCallTimeoutMs = 10'000;

QDBusMessage MethodCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}
}

QtDesktopNotifications::QtDesktopNotifications() = default;

QtDesktopNotifications::~QtDesktopNotifications()
{
    // A notification left behind would offer actions that nobody hears any more. Sent without
    // waiting for an answer; a program that never notified does not touch the bus here.
    for (const auto& [key, notice] : notices) {
        if (notice.id != 0)
            QDBusConnection::sessionBus().send(MethodCall(QStringLiteral("CloseNotification")) << notice.id);
    }
}

void QtDesktopNotifications::Show(
    Kind kind, const QString& summary, const QString& body, const std::vector<Action>& actions)
{
    // Withdrawn notices of missed alarms are forgotten; the ringing alarm's is reused.
    std::erase_if(notices, [](const auto& entry) {
        const Slot& notice = entry.second;
        return notice.kind == Kind::Missed && !notice.Live();
    });
    const int key = kind == Kind::Ringing ? 0 : ++lastKey;
    notices[key].kind = kind;
    Want(key, Wanted { true, summary, body, actions });
}

void QtDesktopNotifications::Withdraw(Kind kind)
{
    std::vector<int> keys;
    for (const auto& [key, notice] : notices) {
        // Nothing shown and nothing on its way: the bus is not even looked at.
        if (notice.kind == kind && notice.Live())
            keys.push_back(key);
    }
    for (const int key : keys)
        Want(key, Wanted {});
}

void QtDesktopNotifications::SetActionHandler(std::function<void(Kind kind, const QString& key)> handler)
{
    onAction = std::move(handler);
}

void QtDesktopNotifications::Want(int key, Wanted wanted)
{
    if (noBus)
        return;
    Slot& notice = notices[key];
    if (capabilities != Capabilities::Known || notice.awaitingId) {
        notice.next = std::move(wanted);
        AskCapabilities();
        return;
    }
    Carry(key, notice, wanted);
}

void QtDesktopNotifications::AskCapabilities()
{
    if (capabilities != Capabilities::NotAsked)
        return;
    capabilities = Capabilities::Asked;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // No session bus: every request is dropped where it is made, now and later.
        capabilities = Capabilities::Known;
        noBus = true;
        return;
    }
    // Any sender: naming the service would have Qt look up its owner, a call that waits. Each signal
    // is judged by its sender, which the bus sets: only the server that gave the id speaks for it.
    bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
        SLOT(OnActionInvoked(uint, QString, QDBusMessage)));
    bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
        SLOT(OnNotificationClosed(uint, uint, QDBusMessage)));
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(MethodCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &QtDesktopNotifications::OnCapabilities);
}

void QtDesktopNotifications::OnCapabilities(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    // No server, or none that answered: notifications are still sent (a server may come later),
    // plain and without actions.
    const QDBusPendingReply<QStringList> reply = *watcher;
    const QStringList offered = reply.isValid() ? reply.value() : QStringList();
    offersActions = offered.contains(QStringLiteral("actions"));
    offersBodyMarkup = offered.contains(QStringLiteral("body-markup"));
    offersBody = !reply.isValid() || offered.contains(QStringLiteral("body"));
    capabilities = Capabilities::Known;
    for (auto& [key, notice] : notices) {
        if (notice.next && !notice.awaitingId)
            Carry(key, notice, *std::exchange(notice.next, std::nullopt));
    }
}

void QtDesktopNotifications::Carry(int key, Slot& notice, const Wanted& wanted)
{
    const Kind kind = notice.kind;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!wanted.show) {
        if (notice.id != 0)
            bus.asyncCall(MethodCall(QStringLiteral("CloseNotification")) << notice.id, kCallTimeoutMs);
        notice.id = 0;
        return;
    }
    QString summary = wanted.summary;
    QString body = wanted.body;
    if (!offersBody && !body.isEmpty()) {
        summary += QStringLiteral(": ") + body;
        body.clear();
    }
    // Where the server reads markup, a message's "<" and "&" are text.
    if (offersBodyMarkup)
        body = body.toHtmlEscaped();
    QStringList actions;
    if (offersActions) {
        for (const Action& action : wanted.actions)
            actions << action.key << action.label;
    }
    QVariantMap hints;
    // Critical: a ringing alarm stays on screen until it is dealt with.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(kind == Kind::Ringing ? 2 : 1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("belvane"));
    QDBusMessage notify = MethodCall(QStringLiteral("Notify"));
    // Expires never: it goes when the program withdraws it or the user closes it. Only the ringing
    // alarm's replaces an earlier one: a notice of missed alarms never has an id before it is sent.
    notify << QStringLiteral("Belvane") << notice.id << QStringLiteral("belvane") << summary << body << actions << hints
           << 0;
    notice.awaitingId = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, key](QDBusPendingCallWatcher* finished) { OnNotifyAnswer(key, finished); });
}

void QtDesktopNotifications::OnNotifyAnswer(int key, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    Slot& notice = notices[key];
    notice.awaitingId = false;
    notice.id = reply.isValid() ? reply.value() : 0;
    notice.bystanderLogged = false;
    // The unique name of the connection that answered: the owner of the service when it was shown.
    notice.server = reply.isValid() ? reply.reply().service() : QString();
    if (notice.next)
        Carry(key, notice, *std::exchange(notice.next, std::nullopt));
}

void QtDesktopNotifications::OnActionInvoked(uint id, const QString& key, const QDBusMessage& message)
{
    for (auto& [slotKey, notice] : notices) {
        if (id == 0 || notice.id != id)
            continue;
        // Another program of the session broadcasting the signal presses nothing; one sending it in
        // a loop does not fill the log.
        if (message.service() != notice.server) {
            if (!std::exchange(notice.bystanderLogged, true))
                qCWarning(lcDesktop).noquote() << OneLineBytes(
                    QStringLiteral("Notification action \"%1\" ignored: sent by %2, not by the notification server %3")
                        .arg(key, message.service(), notice.server));
            return;
        }
        // From the event loop, after this signal's delivery: the handler may open a prompt.
        QMetaObject::invokeMethod(
            this,
            [this, kind = notice.kind, key] {
                if (onAction)
                    onAction(kind, key);
            },
            Qt::QueuedConnection);
        return;
    }
}

void QtDesktopNotifications::OnNotificationClosed(uint id, uint /*reason*/, const QDBusMessage& message)
{
    // Closed by the user or the server: a later Show makes a new one.
    for (auto& [key, notice] : notices) {
        if (id != 0 && notice.id == id && message.service() == notice.server)
            notice.id = 0;
    }
}
