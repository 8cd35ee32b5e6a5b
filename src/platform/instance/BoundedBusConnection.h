// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    // before the deadline. Empty on success, otherwise why not.
    QString Open(const QByteArray& address, const QDeadlineTimer& deadline);

    // A method call's arguments in the bus's wire format (little-endian).
    class Arguments {
    public:
        Arguments& Bytes(const QByteArray& bytes); // ay
        Arguments& Int64(qint64 value); // x
        Arguments& String(const QString& text); // s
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
        // For Error, the error's text; for Failed, why no reply came (the deadline, the bus hung up).
        QString message;
    };

    // Sends the call and waits for its reply, until the deadline at most. After a Failed reply the
    // connection is closed.
    Reply CallMethod(const Call& call, const QDeadlineTimer& deadline);

    // The last Open or CallMethod failed because the bus said nothing before the deadline (as against
    // a socket nobody listens on, or a bus that refused or hung up).
    bool Silent() const { return silent; }

private:
    QString Send(const QByteArray& bytes, const QDeadlineTimer& deadline);
    // Reads until `buffer` holds at least `size` bytes. Empty on success, otherwise why not.
    QString Fill(qsizetype size, const QDeadlineTimer& deadline);
    QString ReadLine(QByteArray& line, const QDeadlineTimer& deadline);
    // Until the socket is ready for `events` (poll's) or the deadline passes; empty when it may be.
    QString Wait(short events, const QDeadlineTimer& deadline) const;
    void Close();

    int fd = -1;
    quint32 serial = 0;
    mutable bool silent = false;
    QByteArray buffer;
};
