// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QtGlobal>

// A client connection to a D-Bus bus over its local socket in which no step waits past a deadline:
// connecting, authenticating, Hello and each call. A bus that accepts the connection and never
// speaks costs the caller its deadline, not minutes. Only what the program needs: method calls with
// arguments marshalled by Arguments, their replies; no file descriptors, no matches, no signals.
class BoundedBusConnection {
public:
    BoundedBusConnection() = default;
    ~BoundedBusConnection();
    BoundedBusConnection(const BoundedBusConnection&) = delete;
    BoundedBusConnection& operator=(const BoundedBusConnection&) = delete;

    // Whether an address (DBUS_SESSION_BUS_ADDRESS) names a local socket this class can reach: a
    // unix:path= or unix:abstract= entry.
    static bool CanReach(const QByteArray& address);

    // Connects to the address's first local socket, authenticates as this user and says Hello, all
    // before the deadline. Done, or why not, with the socket's name and in `detail` the cause in
    // words: the errno of a call that failed, ETIMEDOUT when the bus said nothing before the deadline,
    // EAFNOSUPPORT for an address without a local socket, EACCES when it refused us, EPROTO, EBADMSG
    // or EMSGSIZE for what it sent that is no answer, ECONNRESET when it hung up.
    IoResult Open(const QByteArray& address, const QDeadlineTimer& deadline);

    // A method call's arguments in the bus's wire format (little-endian).
    class Arguments {
    public:
        Arguments& Bytes(const QByteArray& bytes); // ay
        Arguments& Int64(qint64 value); // x
        const QByteArray& Signature() const { return signature; }
        const QByteArray& Body() const { return body; }

    private:
        QByteArray signature;
        QByteArray body;
    };

    struct Call {
        QString destination;
        QString path;
        QString interface;
        QString member;
        Arguments arguments;
        // Lets the bus start the destination's service when nobody owns its name.
        bool autoStart = true;
    };

    struct Reply {
        enum class Kind { Return, Error, Failed };
        Kind kind = Kind::Failed;
        // For Error: the error's name and its text (the first string argument, if any).
        QString errorName;
        QString errorText;
        // For Failed: why no reply came, as Open tells it (ETIMEDOUT: the bus said nothing in time).
        IoResult failure;
    };

    // Sends the call and waits for its reply, until the deadline at most. After a Failed reply the
    // connection is closed.
    Reply CallMethod(const Call& call, const QDeadlineTimer& deadline);

private:
    IoResult Send(const QByteArray& bytes, const QDeadlineTimer& deadline);
    // Reads until `buffer` holds at least `size` bytes.
    IoResult Fill(qsizetype size, const QDeadlineTimer& deadline);
    IoResult ReadLine(QByteArray& line, const QDeadlineTimer& deadline);
    // Until the socket is ready for `events` (poll's) or the deadline passes; done when it may be.
    IoResult Wait(short events, const QDeadlineTimer& deadline) const;
    // A failure on this connection's socket, its cause in words.
    IoResult Failed(int error, const QString& cause) const;
    IoResult SystemFailed(const char* what, int error) const;
    void Close();

    int fd = -1;
    quint32 serial = 0;
    QString socketName;
    QByteArray buffer;
};
