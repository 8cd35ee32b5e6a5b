/*
 * Builds repeating timers by id out of single-shot QTimers. SetTimer and SetSecondTimer store the
 * interval in the id's entry and call Arm; a timeout goes to Expired, which arms the entry again
 * and then calls the handler. An id counts as armed for as long as it has an entry, and KillTimer
 * removes it.
 */
#include "platform/QtTimers.h"

#include <QTimer>

namespace {
// Fire a little after the boundary, so that the clock already shows the new second.
constexpr int kSecondSlackMs = 2;
}

QtTimers::QtTimers(const IClock& clockSource)
    : clock(clockSource)
{
}

QtTimers::~QtTimers() = default;

void QtTimers::SetHandler(std::function<void(int id)> timerHandler)
{
    handler = std::move(timerHandler);
}

void QtTimers::SetTimer(int id, int intervalMs)
{
    Entry& entry = entries[id];
    entry.intervalMs = intervalMs < 1 ? 1 : intervalMs;
    entry.secondAligned = false;
    Arm(id, entry);
}

void QtTimers::SetSecondTimer(int id)
{
    Entry& entry = entries[id];
    entry.intervalMs = 1000;
    entry.secondAligned = true;
    Arm(id, entry);
}

void QtTimers::Arm(int id, Entry& entry)
{
    // A fresh QTimer per arming: an expiry already queued for the old one can never reach us.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QTimer* raw = timer.get();
    connect(raw, &QTimer::timeout, this, [this, id, raw] { Expired(id, raw); });
    int delay = entry.intervalMs;
    if (entry.secondAligned) {
        const auto now = clock.NowMs();
        // The second modulo keeps the result in 0 to 999 for negative times too: -200 gives 800
        // and a delay of 202 ms, while 12345 gives 345 and 657 ms.
        const auto intoSecond = static_cast<int>(((now % 1000) + 1000) % 1000);
        delay = 1000 - intoSecond + kSecondSlackMs;
    }
    timer->start(delay);
    // Arm can run inside the old timer's own timeout signal, so that timer is deleted later, from
    // the event loop.
    if (entry.timer)
        entry.timer.release()->deleteLater();
    entry.timer = std::move(timer);
}

void QtTimers::KillTimer(int id)
{
    auto it = entries.find(id);
    if (it == entries.end())
        return;
    if (it->second.timer)
        it->second.timer.release()->deleteLater();
    entries.erase(it);
}

bool QtTimers::IsArmed(int id) const
{
    return entries.find(id) != entries.end();
}

void QtTimers::Expired(int id, const QTimer* source)
{
    auto it = entries.find(id);
    if (it == entries.end() || it->second.timer.get() != source)
        return;
    Arm(id, it->second);
    // Last, because the handler may kill this id and so erase the entry.
    if (handler)
        handler(id);
}
