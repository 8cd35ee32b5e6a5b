// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

// The session-bus channel between copies of the program: the running copy listens, and a copy
// started with a file while another runs hands the file over and ends. The path travels as bytes,
// so a file name that is not UTF-8 arrives as it was given.
class InstanceChannel final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.belvane.Belvane")
public:
    explicit InstanceChannel(std::function<void(const QString& path)> onOpen, QObject* parent = nullptr);

    // Takes the program's name on the session bus; false without a bus or when the name is taken.
    bool Listen();

    // The later copy's side: asks the running copy to open an absolute path, waiting at most
    // timeoutMs, also for a running copy that has not taken its name yet. Needs a QCoreApplication.
    // Empty on success, otherwise what went wrong.
    static QString HandOff(const QString& path, int timeoutMs);

public slots:
    // Answers at once; the file is opened from the event loop, after the unsaved-changes question.
    Q_SCRIPTABLE void Open(const QByteArray& path);

private:
    std::function<void(const QString&)> onOpen;
};
