// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/InstanceChannel.h"

#include "model/ByteText.h"
#include "platform/instance/BoundedBusConnection.h"
#include "platform/time/SystemClock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kService = QStringLiteral("org.belvane.Belvane");
const QString kObjectPath = QStringLiteral("/org/belvane/Belvane");
const QString kInterface = QStringLiteral("org.belvane.Belvane");
const QString kRefusedErrorName = QStringLiteral("org.belvane.Belvane.Error.Refused");
// Time the reply needs back to a caller that gave the running copy until its own deadline.
constexpr qint64 kReplyMarginMs = 500;
// Set when no session bus was named at start: what a failed hand-off then says.
bool noBusNamed = false;
// The running copy takes its name just after its window shows: a call that came too soon is made again.
constexpr int kNotYetPauseMs = 50;

qint64 MonotonicMs()
{
    return SystemClock().MonotonicMs();
}

// The running copy takes the call only within our wait, less the time its answer needs to get back.
qint64 TakenBefore(const QDeadlineTimer& deadline)
{
    return MonotonicMs() + std::max<qint64>(deadline.remainingTime() - kReplyMarginMs, 0);
}

bool IsNotYet(const QString& error)
{
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// What a failed call's error means for the file.
IoResult FailureFor(const QString& path, const QString& error, const QString& message)
{
    if (IsNotYet(error))
        return IoResult::Failed(kErrorNotRunning, path);
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || error == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return IoResult::Failed(kErrorNoAnswer, path);
    return IoResult::Failed(kErrorRefused, path, message.isEmpty() ? error : message);
}

// A D-Bus address value: bytes outside the optionally-escaped set go as %XX.
QByteArray EscapedAddressValue(const QByteArray& value)
{
    return value.toPercentEncoding("/*", "~", '%');
}
}

InstanceChannel::InstanceChannel(std::function<QString(const QString&)> openHandler, QObject* parent)
    : QObject(parent)
    , onOpen(std::move(openHandler))
{
}

IoResult InstanceChannel::Listen()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return IoResult::Failed(kErrorNoSessionBus, kService, bus.lastError().message());
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return IoResult::Failed(EADDRINUSE, kObjectPath, bus.lastError().message());
    if (!bus.registerService(kService))
        return IoResult::Failed(EADDRINUSE, kService, bus.lastError().message());
    return IoResult::Done();
}

void InstanceChannel::Open(const QByteArray& path)
{
    Take(path);
}

void InstanceChannel::OpenBefore(const QByteArray& path, qlonglong deadlineMs)
{
    if (MonotonicMs() > deadlineMs) {
        Refuse(QStringLiteral("the call came after its deadline; the file was not opened"));
        return;
    }
    Take(path);
}

void InstanceChannel::Refuse(const QString& reason)
{
    if (calledFromDBus())
        sendErrorReply(kRefusedErrorName, reason);
}

void InstanceChannel::Take(const QByteArray& path)
{
    // A later copy sends the path made absolute against its own working folder; ours means nothing to it.
    if (!path.startsWith('/')) {
        Refuse(QStringLiteral("the path is not absolute"));
        return;
    }
    if (path.size() >= PATH_MAX || path.contains('\0')) {
        Refuse(QStringLiteral("the path is not a file name"));
        return;
    }
    const QString refused = onOpen ? onOpen(TextFromBytes(path)) : QString();
    if (!refused.isEmpty())
        Refuse(refused);
}

IoResult InstanceChannel::HandOff(const QString& path, const QDeadlineTimer& deadline)
{
    if (noBusNamed)
        return IoResult::Failed(kErrorNoSessionBus, path);
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!BoundedBusConnection::CanReach(address))
        return HandOffThroughQt(path, deadline);
    BoundedBusConnection bus;
    if (const IoResult failure = bus.Open(address, deadline); !failure.Ok())
        return IoResult::Failed(kErrorBusUnreachable, path, failure.detail);
    const qint64 takenBefore = TakenBefore(deadline);
    BoundedBusConnection::Call call;
    call.destination = kService;
    call.path = kObjectPath;
    call.interface = kInterface;
    call.member = QStringLiteral("OpenBefore");
    call.arguments.Bytes(BytesFromText(path)).Int64(takenBefore);
    call.autoStart = false;
    for (;;) {
        const BoundedBusConnection::Reply reply = bus.CallMethod(call, deadline);
        switch (reply.kind) {
        case BoundedBusConnection::Reply::Kind::Return:
            return IoResult::Done();
        case BoundedBusConnection::Reply::Kind::Failed:
            return deadline.hasExpired() ? IoResult::Failed(kErrorNoAnswer, path)
                                         : IoResult::Failed(kErrorBusFailed, path, reply.failure.detail);
        case BoundedBusConnection::Reply::Kind::Error:
            break;
        }
        if (IsNotYet(reply.errorName) && deadline.remainingTime() > kNotYetPauseMs) {
            QThread::msleep(kNotYetPauseMs);
            continue;
        }
        return FailureFor(path, reply.errorName, reply.errorText);
    }
}

// An address of another transport (tcp:, say): Qt's own connection, whose connecting is not bounded.
IoResult InstanceChannel::HandOffThroughQt(const QString& path, const QDeadlineTimer& deadline)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return IoResult::Failed(kErrorNoSessionBus, path, bus.lastError().message());
    const qint64 takenBefore = TakenBefore(deadline);
    for (;;) {
        QDBusMessage call
            = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, QStringLiteral("OpenBefore"));
        call.setAutoStartService(false);
        call << BytesFromText(path) << qlonglong { takenBefore };
        const QDBusMessage reply
            = bus.call(call, QDBus::Block, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return IoResult::Done();
        if (IsNotYet(reply.errorName()) && deadline.remainingTime() > kNotYetPauseMs) {
            QThread::msleep(kNotYetPauseMs);
            continue;
        }
        return FailureFor(path, reply.errorName(), reply.errorMessage());
    }
}

void InstanceChannel::PreventBusAutoLaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        const QByteArray socket = runtime + "/bus";
        struct stat info { };
        if (::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + EscapedAddressValue(socket));
            return;
        }
    }
    noBusNamed = true;
    // A transport no library knows: the connection fails at once, and nothing is started for it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
