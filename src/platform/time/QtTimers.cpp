// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/QtTimers.h"

#include <QTimerEvent>
#include <algorithm>

namespace {
// How far past the second boundary a second-aligned timer fires.
constexpr int kSecondSlackMs = 2;
}

// At 5300 ms the delay is 1000 - 300 + 2 = 702, so the timer is due at 6002. The second modulo
// keeps times before the epoch in range: -1 counts as 999 into its second and gives 3.
int SecondAlignedDelayMs(std::int64_t nowMs)
{
    const auto intoSecond = static_cast<int>(((nowMs % 1000) + 1000) % 1000);
    return 1000 - intoSecond + kSecondSlackMs;
}

// With a due time of 1000 and an interval of 100, a call at 1030 gives 1100, which keeps the
// rhythm. At 1250 that is already past, so the result is 1350 and the missed expiries are skipped,
// not made up in a burst.
std::int64_t NextDueMs(std::int64_t dueMs, std::int64_t nowMs, int intervalMs)
{
    const std::int64_t next = dueMs + intervalMs;
    return next > nowMs ? next : nowMs + intervalMs;
}

QtTimers::QtTimers(const IClock& clockSource)
    : clock(clockSource)
{
    steady.start();
}

QtTimers::~QtTimers() = default;

void QtTimers::SetHandler(std::function<void(int id)> timerHandler)
{
    handler = std::move(timerHandler);
}

void QtTimers::SetTimer(int id, int intervalMs)
{
    Entry& entry = entries[id];
    entry.intervalMs = std::max(1, intervalMs);
    entry.secondAligned = false;
    entry.dueMs = steady.elapsed() + entry.intervalMs;
    Start(entry, entry.intervalMs);
}

void QtTimers::SetSecondTimer(int id)
{
    Entry& entry = entries[id];
    entry.intervalMs = 1000;
    entry.secondAligned = true;
    Start(entry, SecondAlignedDelayMs(clock.NowMs()));
}

void QtTimers::KillTimer(int id)
{
    const auto it = entries.find(id);
    if (it == entries.end())
        return;
    Stop(it->second);
    entries.erase(it);
}

bool QtTimers::IsArmed(int id) const
{
    return entries.find(id) != entries.end();
}

void QtTimers::Start(Entry& entry, int delayMs)
{
    // Re-arming an armed id replaces its pending expiry, which then never arrives.
    Stop(entry);
    entry.qtTimer = startTimer(std::max(0, delayMs), Qt::PreciseTimer);
}

void QtTimers::Stop(Entry& entry)
{
    if (entry.qtTimer != 0)
        QObject::killTimer(entry.qtTimer);
    entry.qtTimer = 0;
}

void QtTimers::timerEvent(QTimerEvent* event)
{
    // Qt reports its own timer id, which changes with each start, so the caller's id is found by
    // searching.
    const auto it = std::find_if(
        entries.begin(), entries.end(), [event](const auto& item) { return item.second.qtTimer == event->timerId(); });
    if (it == entries.end()) {
        QObject::killTimer(event->timerId());
        return;
    }
    const int id = it->first;
    Entry& entry = it->second;
    // The next expiry is a new Qt timer, started before the handler can open a modal run.
    if (entry.secondAligned) {
        // The wall clock is read anew each time, so a changed clock is followed from the next
        // expiry on.
        Start(entry, SecondAlignedDelayMs(clock.NowMs()));
    } else {
        const std::int64_t now = steady.elapsed();
        entry.dueMs = NextDueMs(entry.dueMs, now, entry.intervalMs);
        Start(entry, static_cast<int>(entry.dueMs - now));
    }
    // Last, with the id copied: the handler may kill this timer, which erases the entry.
    if (handler)
        handler(id);
}
