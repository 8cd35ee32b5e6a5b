// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceChannel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
const QString kService = QStringLiteral("org.belvane.Belvane");
const QString kObjectPath = QStringLiteral("/org/belvane/Belvane");
const QString kInterface = QStringLiteral("org.belvane.Belvane");
}

InstanceChannel::InstanceChannel(std::function<void(const QString&)> openHandler, QObject* parent)
    : QObject(parent)
    , onOpen(std::move(openHandler))
{
}

bool InstanceChannel::Listen()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    return bus.registerService(kService);
}

void InstanceChannel::Open(const QByteArray& path)
{
    // A later copy sends the path made absolute against its own working folder; ours means nothing to it.
    if (!path.startsWith('/'))
        return;
    const QString name = QFile::decodeName(path);
    // The caller's reply goes out now; the question and the file's errors may take the user a while.
    QTimer::singleShot(0, this, [this, name] {
        if (onOpen)
            onOpen(name);
    });
}

QString InstanceChannel::HandOff(const QString& path, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("no session bus: %1").arg(bus.lastError().message());
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, QStringLiteral("Open"));
    call << QFile::encodeName(path);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QDBusMessage reply
            = bus.call(call, QDBus::Block, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return {};
        const QString error = reply.errorName();
        // The running copy takes its name just after its window shows: wait for it a little.
        const bool notYet = error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        if (!notYet || deadline.hasExpired())
            return reply.errorMessage().isEmpty() ? error : reply.errorMessage();
        QThread::msleep(50);
    }
}
