// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a call on the GUI thread. They are blocked in every thread and taken
// by one thread of their own, which lives as long as the process: no handler runs on whatever thread
// the kernel picks, and nothing here is torn down while a signal may still come. While an object of
// this class lives, the first of the three is handed on; a second one, of any kind, ends the process
// within a second (sooner when it ends by itself), and a third at once. Once the object is gone the
// program is already ending: any one of them leaves it that second. Before the first object, one
// takes its default action.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

    // Before the process makes any thread (each inherits the blocked signals): blocks the three and
    // starts the thread that takes them; ignores SIGPIPE, so that a peer that hung up (the X server,
    // a bus) is an error to handle rather than an end that keeps nothing. Also run by the constructor.
    static void TakeOverBeforeThreads();

    // Runs on the signals' thread when the second signal's grace is over, just before the process
    // ends: for what must not be lost even then (a save still being written). Async-safety is not
    // needed; the GUI thread may be anywhere.
    static void SetGraceOverAction(void (*action)());

private:
    std::function<void()> onSignal;
    QSocketNotifier* notifier = nullptr;
    int pipeEnds[2] = { -1, -1 };
};
