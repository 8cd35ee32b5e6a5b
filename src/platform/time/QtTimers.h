// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Timers.h"

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <map>

// How long a second-aligned timer waits from nowMs (wall clock, ms since the epoch): until a
// little after the next whole second, so that the clock it drives already shows the new second.
int SecondAlignedDelayMs(std::int64_t nowMs);

// When a repeating timer last due at dueMs fires at nowMs (both on a steady clock), when it is due
// next: one interval after the last due time, so that it does not drift, or one interval from now
// when it has fallen a whole interval behind (expiries missed while the machine was busy are
// dropped, not delivered in a burst).
std::int64_t NextDueMs(std::int64_t dueMs, std::int64_t nowMs, int intervalMs);

// Window timers on Qt. Each expiry is a one-shot Qt timer, and the next one is started *before*
// the handler runs: Qt never delivers a timer again while that same timer's handler is still
// running, so a plain repeating timer would stop ticking while its handler sits in a modal run.
class QtTimers final : public QObject, public ITimers {
    Q_OBJECT
public:
    explicit QtTimers(const IClock& clock);
    ~QtTimers() override;

    void SetHandler(std::function<void(int id)> handler) override;
    void SetTimer(int id, int intervalMs) override;
    void SetSecondTimer(int id) override;
    void KillTimer(int id) override;
    bool IsArmed(int id) const override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        int qtTimer = 0;
        int intervalMs = 0;
        bool secondAligned = false;
        std::int64_t dueMs = 0; // on `steady`
    };
    void Start(Entry& entry, int delayMs);
    void Stop(Entry& entry);

    const IClock& clock;
    QElapsedTimer steady;
    std::function<void(int)> handler;
    std::map<int, Entry> entries;
};
