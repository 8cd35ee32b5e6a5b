// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/BoundedBusConnection.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// Speaks the D-Bus wire protocol by hand over a non-blocking Unix socket, so that waiting is
// bounded by the caller's deadline. Open picks the socket out of the address, connects, logs in
// with text lines and makes the first call through CallMethod. CallMethod marshals the call, sends
// it and reads messages until one answers its serial. Send and Fill try the socket first and go to
// Wait when it would block, then try again. What Fill reads beyond the present line or message
// stays in `buffer` for the next step, and Close drops it with the socket.
constexpr char kMethodCall = 1;
constexpr char kMethodReturn = 2;
constexpr char kError = 3;
constexpr char kNoAutoStart = 0x2;
// Far beyond any reply the program waits for; a longer message is not read.
constexpr qsizetype kMaxMessageBytes = qsizetype { 1 } << 20;
constexpr qsizetype kMaxAuthLine = 4096;

struct LocalSocket {
    QByteArray name;
    bool abstract = false;
};

// The first entry of an address list that names a local socket, its value unescaped.
std::optional<LocalSocket> FirstLocalSocket(const QByteArray& address)
{
    // Entries of other transports are passed over: "tcp:host=x;unix:path=/run/bus" gives /run/bus.
    // So is a unix entry with neither a path nor an abstract key.
    for (const QByteArray& entry : address.split(';')) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0 || entry.left(colon) != "unix")
            continue;
        for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0)
                continue;
            const QByteArray key = pair.left(equals);
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            if (key == "path" && !value.isEmpty())
                return LocalSocket { value, false };
            if (key == "abstract" && !value.isEmpty())
                return LocalSocket { value, true };
        }
    }
    return std::nullopt;
}

// Rounds up to the next multiple of `to`: 13 becomes 16 for 8, and 16 stays 16.
qsizetype Aligned(qsizetype offset, qsizetype to)
{
    return (offset + to - 1) / to * to;
}

void Pad(QByteArray& data, qsizetype to)
{
    data.append(Aligned(data.size(), to) - data.size(), '\0');
}

void AppendU32(QByteArray& data, quint32 value)
{
    Pad(data, 4);
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void AppendString(QByteArray& data, const QByteArray& text)
{
    // The length leaves out the closing zero byte, which is still written after the text.
    AppendU32(data, static_cast<quint32>(text.size()));
    data.append(text);
    data.append('\0');
}

void AppendSignature(QByteArray& data, const QByteArray& signature)
{
    // A signature's length is a single byte, so unlike a string's it needs no padding before it.
    data.append(static_cast<char>(signature.size()));
    data.append(signature);
    data.append('\0');
}

// One header field: its code, then a variant of one basic type.
void AppendField(QByteArray& data, char code, char type, const QByteArray& value)
{
    // Padding counts from the start of `data`, so `data` must be the whole message from its first
    // byte.
    Pad(data, 8);
    data.append(code);
    AppendSignature(data, QByteArray(1, type));
    if (type == 'g')
        AppendSignature(data, value);
    else
        AppendString(data, value);
}

QByteArray MethodCallMessage(quint32 serial, const BoundedBusConnection::Call& call)
{
    const QByteArray& body = call.arguments.Body();
    QByteArray message;
    // 'l' declares little-endian, which must agree with AppendU32 and with how Arguments writes
    // the body.
    message.append('l');
    message.append(kMethodCall);
    message.append(call.autoStart ? '\0' : kNoAutoStart);
    message.append('\1');
    AppendU32(message, static_cast<quint32>(body.size()));
    AppendU32(message, serial);
    // The length of the fields is known only once they are written, so a zero holds its place at
    // byte 12 and the fields start at byte 16.
    const qsizetype lengthAt = message.size();
    AppendU32(message, 0);
    Pad(message, 8);
    const qsizetype fieldsStart = message.size();
    AppendField(message, 1, 'o', call.path.toUtf8());
    if (!call.interface.isEmpty())
        AppendField(message, 2, 's', call.interface.toUtf8());
    AppendField(message, 3, 's', call.member.toUtf8());
    if (!call.destination.isEmpty())
        AppendField(message, 6, 's', call.destination.toUtf8());
    // A call without arguments, such as Hello, carries no signature field.
    if (!call.arguments.Signature().isEmpty())
        AppendField(message, 8, 'g', call.arguments.Signature());
    // Set before the padding below, because the length counts the gaps between fields but not the
    // one after the last. A lone 21-byte path runs from byte 16 to 46 and gives 30, though the
    // body starts at 48.
    qToLittleEndian(static_cast<quint32>(message.size() - fieldsStart), message.data() + lengthAt);
    Pad(message, 8);
    message.append(body);
    return message;
}

// Checks no bounds: the caller makes sure that four bytes are there.
quint32 U32At(const QByteArray& data, qsizetype at, bool little)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData() + at);
    return little ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
}

struct Message {
    char type = 0;
    // Stays 0 when the header has no such field; the serials of calls start at 1.
    quint32 replySerial = 0;
    QByteArray errorName;
    QByteArray signature;
    QByteArray body;
    // Must be set from the message's first byte before ParseFields runs, which reads its numbers
    // by it.
    bool little = true;
};

// Reads the header fields the program looks at; false for a header that does not parse.
bool ParseFields(const QByteArray& data, qsizetype end, Message& message)
{
    // The fields begin after the fixed 16 bytes, the last four of which hold their length.
    qsizetype at = 16;
    while (at < end) {
        at = Aligned(at, 8);
        if (at >= end)
            break;
        if (at + 2 > end)
            return false;
        const char code = data[at];
        const auto signatureLength = static_cast<uchar>(data[at + 1]);
        at += 2;
        // The variant must hold one single-letter type; two more bytes are needed for that letter
        // and the zero after it.
        if (signatureLength != 1 || at + 2 > end)
            return false;
        const char type = data[at];
        at += 2;
        QByteArray value;
        quint32 number = 0;
        switch (type) {
        case 'o':
        case 's': {
            at = Aligned(at, 4);
            if (at + 4 > end)
                return false;
            const quint32 length = U32At(data, at, message.little);
            at += 4;
            // Widened before the sum, so that a length near the top of 32 bits cannot wrap round
            // and pass the check. The 1 is the closing zero.
            if (at + qsizetype { length } + 1 > end)
                return false;
            value = data.mid(at, length);
            at += length + 1;
            break;
        }
        case 'g': {
            if (at + 1 > end)
                return false;
            const auto length = static_cast<uchar>(data[at]);
            at += 1;
            if (at + length + 1 > end)
                return false;
            value = data.mid(at, length);
            at += length + 1;
            break;
        }
        case 'u':
            at = Aligned(at, 4);
            if (at + 4 > end)
                return false;
            number = U32At(data, at, message.little);
            at += 4;
            break;
        // The size of a value of another type is not known here, so the next field could not be
        // found.
        default:
            return false;
        }
        // Fields with other codes are still read through, since only their length tells where the
        // next one starts.
        if (code == 4)
            message.errorName = value;
        else if (code == 5)
            message.replySerial = number;
        else if (code == 8)
            message.signature = value;
    }
    return true;
}

// An error's text: its first argument when that is a string.
QString ErrorText(const Message& message)
{
    // The shortest string takes five bytes: four of length and the closing zero. A text of 3 bytes
    // needs 8.
    if (!message.signature.startsWith('s') || message.body.size() < 5)
        return {};
    const quint32 length = U32At(message.body, 0, message.little);
    if (qsizetype { length } + 5 > message.body.size())
        return {};
    return QString::fromUtf8(message.body.mid(4, length));
}

const QString kNoAnswer = QStringLiteral("the bus did not answer in time");
}

BoundedBusConnection::~BoundedBusConnection()
{
    Close();
}

bool BoundedBusConnection::CanReach(const QByteArray& address)
{
    // Uses the same parser as Open, so after a true answer Open does not stop for want of a local
    // socket.
    return FirstLocalSocket(address).has_value();
}

IoResult BoundedBusConnection::Failed(int error, const QString& cause) const
{
    return IoResult::Failed(error, socketName, cause);
}

IoResult BoundedBusConnection::SystemFailed(const char* what, int error) const
{
    return Failed(
        error, QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error))));
}

IoResult BoundedBusConnection::Open(const QByteArray& address, const QDeadlineTimer& deadline)
{
    // Lets an object be opened again: bytes left from an earlier connection would otherwise be
    // read as the answer to the login.
    Close();
    const std::optional<LocalSocket> socket = FirstLocalSocket(address);
    // Set before the first check that can fail, because each failure reports this name. An
    // abstract socket is shown with a leading @.
    socketName = socket ? QString::fromLocal8Bit((socket->abstract ? "@" : "") + socket->name)
                        : QString::fromLocal8Bit(address);
    if (!socket)
        return Failed(EAFNOSUPPORT, QStringLiteral("the address names no local socket"));
    sockaddr_un where {};
    where.sun_family = AF_UNIX;
    const qsizetype room = static_cast<qsizetype>(sizeof where.sun_path) - 1;
    if (socket->name.size() > room)
        return Failed(ENAMETOOLONG, QStringLiteral("the socket's name is too long"));
    // An abstract name starts at the second byte; the zero left in the first is what marks it as
    // abstract.
    char* const name = where.sun_path + (socket->abstract ? 1 : 0);
    std::memcpy(name, socket->name.constData(), static_cast<size_t>(socket->name.size()));
    const auto length = static_cast<socklen_t>(
        offsetof(sockaddr_un, sun_path) + (socket->abstract ? 1 : 0) + socket->name.size() + 1);
    // Non-blocking, so that a silent bus gives EAGAIN and the wait happens in Wait, under the
    // deadline. Close-on-exec keeps the socket out of programs started later.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SystemFailed("socket", errno);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0)
            break;
        // Kept at once, since Close below may change errno.
        const int error = errno;
        if (error == EINTR)
            continue;
        // A listener whose queue is full: it may still take us before the deadline.
        if (error == EAGAIN && deadline.remainingTime() > 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        Close();
        return error == EAGAIN ? Failed(ETIMEDOUT, kNoAnswer) : SystemFailed("cannot connect", error);
    }
    // EXTERNAL: the bus reads who we are from the socket; the leading zero byte carries it.
    QByteArray hello(1, '\0');
    // The user id goes as the hex of its decimal digits: 1000 is sent as 31303030.
    hello += "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    IoResult failure = Send(hello, deadline);
    QByteArray line;
    if (failure.Ok())
        failure = ReadLine(line, deadline);
    // Takes "OK" alone or followed by a space and more, but no longer word that merely begins with
    // it.
    if (failure.Ok() && !(line == "OK" || line.startsWith("OK ")))
        failure = Failed(
            EACCES, QStringLiteral("the bus refused to let us in (%1)").arg(QString::fromLatin1(line.left(80))));
    // The bus does not answer this line; from here on both sides send binary messages.
    if (failure.Ok())
        failure = Send("BEGIN\r\n", deadline);
    if (!failure.Ok()) {
        Close();
        return failure;
    }
    // Hello must be the first call on a connection: the bus takes no other before it.
    Call call;
    call.destination = QStringLiteral("org.freedesktop.DBus");
    call.path = QStringLiteral("/org/freedesktop/DBus");
    call.interface = QStringLiteral("org.freedesktop.DBus");
    call.member = QStringLiteral("Hello");
    const Reply reply = CallMethod(call, deadline);
    switch (reply.kind) {
    case Reply::Kind::Return:
        return IoResult::Done();
    // CallMethod has already closed the connection here. After an Error it is still open, so that
    // case goes on to the Close below.
    case Reply::Kind::Failed:
        return reply.failure;
    case Reply::Kind::Error:
        break;
    }
    Close();
    return Failed(EPROTO, reply.errorText.isEmpty() ? reply.errorName : reply.errorText);
}

BoundedBusConnection::Reply BoundedBusConnection::CallMethod(const Call& call, const QDeadlineTimer& deadline)
{
    Reply reply;
    if (fd < 0) {
        reply.failure = Failed(ENOTCONN, QStringLiteral("not connected"));
        return reply;
    }
    const quint32 sent = ++serial;
    // A failed send may have stopped in the middle of a message, and nothing sent after that could
    // be understood, so the connection goes.
    if (IoResult failure = Send(MethodCallMessage(sent, call), deadline); !failure.Ok()) {
        Close();
        reply.failure = failure;
        return reply;
    }
    for (;;) {
        // The first 16 bytes hold both lengths, which tell how much more to read.
        IoResult failure = Fill(16, deadline);
        Message message;
        qsizetype total = 0;
        if (failure.Ok()) {
            message.little = buffer[0] == 'l';
            if (buffer[0] != 'l' && buffer[0] != 'B')
                failure = Failed(EPROTO, QStringLiteral("the bus sent something that is not a message"));
        }
        if (failure.Ok()) {
            const quint32 bodyLength = U32At(buffer, 4, message.little);
            const quint32 fieldsLength = U32At(buffer, 12, message.little);
            // Checked before the Fill below, so a length the bus made up cannot make the buffer
            // grow without bound.
            if (bodyLength > kMaxMessageBytes || fieldsLength > kMaxMessageBytes)
                failure = Failed(EMSGSIZE, QStringLiteral("the bus sent a message too long to read"));
            const qsizetype fieldsEnd = 16 + qsizetype { fieldsLength };
            // The body starts on a multiple of 8. With 61 bytes of fields they end at 77, the body
            // starts at 80, and 8 bytes of body make 88 in all.
            total = Aligned(fieldsEnd, 8) + qsizetype { bodyLength };
            if (failure.Ok())
                failure = Fill(total, deadline);
            if (failure.Ok() && !ParseFields(buffer, fieldsEnd, message))
                failure = Failed(EBADMSG, QStringLiteral("the bus sent a message that does not parse"));
            if (failure.Ok()) {
                message.type = buffer[1];
                message.body = buffer.mid(Aligned(fieldsEnd, 8), bodyLength);
            }
        }
        // After a timeout or a bad message the place of the next message in the stream is no
        // longer sure, so the connection is not used again.
        if (!failure.Ok()) {
            Close();
            reply.failure = failure;
            return reply;
        }
        // Takes off just this message; bytes of the next one may already follow it.
        buffer.remove(0, total);
        // Signals (NameAcquired) and replies to calls given up on are passed over.
        if ((message.type != kMethodReturn && message.type != kError) || message.replySerial != sent)
            continue;
        if (message.type == kMethodReturn) {
            reply.kind = Reply::Kind::Return;
            return reply;
        }
        reply.kind = Reply::Kind::Error;
        reply.errorName = QString::fromUtf8(message.errorName);
        reply.errorText = ErrorText(message);
        return reply;
    }
}

IoResult BoundedBusConnection::Send(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // No SIGPIPE from a bus that hung up.
        const ssize_t written
            = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (written > 0) {
            done += written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return SystemFailed("cannot write to the bus", errno);
        // Reached when the socket has no room. The loop then goes on from `done`, so no byte is
        // sent twice.
        if (IoResult failure = Wait(POLLOUT, deadline); !failure.Ok())
            return failure;
    }
    return IoResult::Done();
}

IoResult BoundedBusConnection::Fill(qsizetype size, const QDeadlineTimer& deadline)
{
    char chunk[4096];
    while (buffer.size() < size) {
        // Reads before looking at the deadline, so bytes that are already there are taken even
        // when it has passed. It may bring more than `size` asks for.
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer.append(chunk, got);
            continue;
        }
        if (got == 0)
            return Failed(ECONNRESET, QStringLiteral("the bus closed the connection"));
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return SystemFailed("cannot read from the bus", errno);
        if (IoResult failure = Wait(POLLIN, deadline); !failure.Ok())
            return failure;
    }
    return IoResult::Done();
}

IoResult BoundedBusConnection::Wait(short events, const QDeadlineTimer& deadline) const
{
    const qint64 left = deadline.remainingTime();
    if (left == 0)
        return Failed(ETIMEDOUT, kNoAnswer);
    pollfd waiting { fd, events, 0 };
    // Done after a poll that timed out only means try again: with 2500 ms left, a silent bus is
    // polled for 1000, 1000 and about 500 ms before ETIMEDOUT. A deadline that never expires has a
    // negative time left.
    const int waitMs = left < 0 ? 1000 : static_cast<int>(std::min<qint64>(left, 1000));
    if (::poll(&waiting, 1, waitMs) < 0 && errno != EINTR)
        return SystemFailed("cannot wait for the bus", errno);
    return IoResult::Done();
}

IoResult BoundedBusConnection::ReadLine(QByteArray& line, const QDeadlineTimer& deadline)
{
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n");
        if (end >= 0) {
            line = buffer.left(end);
            buffer.remove(0, end + 2);
            return IoResult::Done();
        }
        // Looked at only while no line end has come, so a bus that never ends its line cannot fill
        // memory.
        if (buffer.size() > kMaxAuthLine)
            return Failed(EMSGSIZE, QStringLiteral("the bus sent a line too long to read"));
        // Asks for one byte more than is there; asking for the present size would return at once
        // and loop without reading.
        if (IoResult failure = Fill(buffer.size() + 1, deadline); !failure.Ok())
            return failure;
    }
}

// May be called again without harm, as `fd` is then -1. The serial and the socket's name stay, so
// a later failure can still name the socket.
void BoundedBusConnection::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    buffer.clear();
}

BoundedBusConnection::Arguments& BoundedBusConnection::Arguments::Bytes(const QByteArray& bytes)
{
    // Signatures join up in the order of the calls: Bytes and then Int64 give "ayx", so the order
    // must be the one the called method expects.
    signature += "ay";
    AppendU32(body, static_cast<quint32>(bytes.size()));
    body.append(bytes);
    return *this;
}

BoundedBusConnection::Arguments& BoundedBusConnection::Arguments::Int64(qint64 value)
{
    signature += 'x';
    // Starts on a multiple of 8: after Bytes with 10 bytes the body holds 14, so two zeros come
    // first and the value fills bytes 16 to 23. This holds in the message too, since
    // MethodCallMessage also starts the body on such a multiple.
    Pad(body, 8);
    char bytes[8];
    qToLittleEndian(value, bytes);
    body.append(bytes, 8);
    return *this;
}
