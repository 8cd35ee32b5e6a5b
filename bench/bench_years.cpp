// SPDX-License-Identifier: GPL-3.0-or-later
// Years of uptime: 1,000 daily alarms ring every day for ten virtual years, on a virtual clock, through
// the tick's own pieces (the moments to examine, the due index, what each alarm rang for). Each day
// the clock ticks second by second through the 1,000 seconds the alarms fall in, then sleeps to the
// next morning. At the end of each year: the heap in use (glibc's count) and what a tick costs over
// that day, each as a ratio to the first year's in the same run; beside them, the same with a peer
// that keeps every moment rung for ever (as before: one entry a ring, searched on every claim).
//
//   bench_years [runs] [alarms] [years]      (defaults 3, 1000 and 10)

#include "SampleRange.h"
#include "engine/DueIndex.h"
#include "engine/DueRule.h"
#include "engine/RungMoments.h"
#include "engine/SecondsToExamine.h"
#include "model/AlarmTables.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <unordered_map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Every moment each alarm rang for, for ever.
class KeepAll {
public:
    bool Claim(AlarmEventArray::Id id, std::int64_t wall)
    {
        std::vector<std::int64_t>& moments = rung[id];
        if (std::find(moments.begin(), moments.end(), wall) != moments.end())
            return false;
        moments.push_back(wall);
        return true;
    }
    void Forget(std::int64_t) { }

private:
    std::unordered_map<AlarmEventArray::Id, std::vector<std::int64_t>> rung;
};

struct Year {
    double heapMb = 0;
    double tickUs = 0;
};

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

AlarmEventArray DailyAlarms(int count)
{
    AlarmEventArray events;
    for (int i = 0; i < count; ++i) {
        AlarmEvent event;
        event.repeatCode = kRepeatDaily;
        event.weekdayCode = WeekdayCodeFor(kRepeatDaily);
        event.dateText = "Daily";
        // 07:00:00 AM onwards, one a second.
        event.timeText = MomentAtWallSeconds(7 * 3600 + i).texts.time;
        event.message = "alarm " + QByteArray::number(i);
        events.Append(event);
    }
    return events;
}

template <typename Kept> std::vector<Year> Run(const AlarmEventArray& events, int years)
{
    const std::size_t heapBefore = HeapInUse();
    Kept rung;
    SecondsToExamine chooser;
    DueIndex index;
    // 01/01/2025 07:00:00 UTC, half a second in; the monotonic and boot-time clocks from a day.
    const std::int64_t start = 1735714800;
    ClockReadings clocks { start * 1000 + 500, 86'400'000, 86'400'000 };
    std::vector<Year> figures;
    std::size_t rings = 0;
    for (int year = 0; year < years; ++year) {
        Clock::duration lastDay {};
        for (int day = 0; day < 365; ++day) {
            const auto dayStart = Clock::now();
            for (std::int32_t second = 0; second < events.Count(); ++second) {
                const std::vector<ClockMoment> moments = chooser.OnTick(clocks);
                (void)chooser.TakeGapsToTell();
                rung.Forget(moments.back().wall);
                for (const DueAlarm& due : index.FindDue(events, moments)) {
                    if (DueAt(events.Ref(events.IndexOfId(due.id)), moments[due.moment])
                        && rung.Claim(due.id, moments[due.moment].wall))
                        ++rings;
                }
                clocks.wallMs += 1000;
                clocks.monotonicMs += 1000;
                clocks.bootMs += 1000;
            }
            lastDay = Clock::now() - dayStart;
            // Asleep until 07:00:00 the next morning.
            const std::int64_t sleepMs = 86'400'000 - std::int64_t { events.Count() } * 1000;
            clocks.wallMs += sleepMs;
            clocks.bootMs += sleepMs;
        }
        figures.push_back({ static_cast<double>(HeapInUse() - heapBefore) / (1 << 20),
            std::chrono::duration<double, std::micro>(lastDay).count() / events.Count() });
    }
    if (rings != static_cast<std::size_t>(events.Count()) * 365 * static_cast<std::size_t>(years))
        std::fprintf(stderr, "only %zu rings\n", rings);
    return figures;
}

template <typename Kept> void Report(const char* name, const AlarmEventArray& events, int runs, int years)
{
    std::vector<std::vector<Year>> all;
    all.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run)
        all.push_back(Run<Kept>(events, years));
    std::printf("%s\n  year  heap MB (low-high)       heap / year 1       tick us (low-high)    tick / year 1\n", name);
    for (int year = 0; year < years; ++year) {
        std::vector<double> heap, heapRatio, tick, tickRatio;
        for (const std::vector<Year>& figures : all) {
            heap.push_back(figures[year].heapMb);
            heapRatio.push_back(figures[year].heapMb / figures[0].heapMb);
            tick.push_back(figures[year].tickUs);
            tickRatio.push_back(figures[year].tickUs / figures[0].tickUs);
        }
        const Range h = Summarise(heap);
        const Range hr = Summarise(heapRatio);
        const Range t = Summarise(tick);
        const Range tr = Summarise(tickRatio);
        std::printf("  %4d  %6.2f (%6.2f-%6.2f)  %5.2f (%4.2f-%4.2f)   %6.2f (%5.2f-%5.2f)  %5.2f (%4.2f-%4.2f)\n",
            year + 1, h.median, h.low, h.high, hr.median, hr.low, hr.high, t.median, t.low, t.high, tr.median, tr.low,
            tr.high);
    }
}
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int count = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 86400) : 1000;
    const int years = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    setenv("TZ", "UTC0", 1);
    tzset();
    const AlarmEventArray events = DailyAlarms(count);
    std::printf("%d daily alarms, %d virtual years, %d runs (median, low-high over the runs)\n", count, years, runs);
    Report<RungMoments>("Kept: what a clock can still show (RungMoments)", events, runs, years);
    Report<KeepAll>("Peer: every moment kept for ever", events, runs, years);
    return 0;
}
