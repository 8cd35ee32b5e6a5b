// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a call on the GUI thread: the signal handler only writes a byte to a
// pipe, which the event loop reads (nothing else is safe in a handler). The first of the three is
// handed on; a second one, of any kind, ends the process within a second (at once when the GUI
// thread is done with the first), and a third at once.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> onSignal;
    QSocketNotifier* notifier = nullptr;
    unsigned handled = 0;
};
