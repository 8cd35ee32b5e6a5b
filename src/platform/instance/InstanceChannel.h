// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QByteArray>
#include <QDBusContext>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <functional>

// The session-bus channel between copies of the program: the running copy listens, and a copy
// started with a file while another runs hands the file over and ends. The path travels as bytes,
// so a file name that is not UTF-8 arrives as it was given.
class InstanceChannel final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.belvane.Belvane")
public:
    // onOpen takes an absolute path (as TextFromBytes gives the bytes) and returns at once: empty when
    // it took the file, otherwise why not, which the caller receives as an error.
    explicit InstanceChannel(std::function<QString(const QString& path)> onOpen, QObject* parent = nullptr);

    // Takes the program's name on the session bus. kErrorNoSessionBus without a bus, EADDRINUSE
    // when the name (or the object's path) is taken, each with the bus library's words.
    IoResult Listen();

    // The later copy's side: asks the running copy to open an absolute path, waiting until the
    // deadline at most, also for a running copy that has not taken its name yet; on a bus reached by
    // its local socket that bound holds for every step, the connection included. A running copy that
    // reads the call only after the wait (it was stopped) drops it, so a copy that reported failure
    // never has its file opened later. Needs a QCoreApplication. Done, or why not (HandOffErrorMessage
    // says it), with the path.
    static IoResult HandOff(const QString& path, const QDeadlineTimer& deadline);

    // Before any bus is used: with no session bus named, libdbus would start a bus daemon of its own
    // for the X display (and leave it running). Names the user's bus socket in the runtime folder
    // when there is one, and otherwise an address that connects nowhere.
    static void PreventBusAutoLaunch();

public slots:
    // Answers at once; the file is opened from the event loop, after the unsaved-changes question.
    Q_SCRIPTABLE void Open(const QByteArray& path);
    // The same, taken only when read before deadlineMs on the monotonic clock (CLOCK_MONOTONIC, in
    // milliseconds): after that the caller has given up.
    Q_SCRIPTABLE void OpenBefore(const QByteArray& path, qlonglong deadlineMs);

private:
    static IoResult HandOffThroughQt(const QString& path, const QDeadlineTimer& deadline);
    void Take(const QByteArray& path);
    // The caller receives an error with the reason instead of the empty reply.
    void Refuse(const QString& reason);

    std::function<QString(const QString&)> onOpen;
};
