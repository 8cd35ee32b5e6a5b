// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the alarms missed in a 7-day gap among many alarms, against two peers timed in the same run:
// one plain pass reading every alarm, and the due index's rebuild (the first tick after a change of
// the list). Every alarm of the list falls due in the gap, so every one is found, counted and sorted.
//
//   bench_missed [alarms] [runs]      (defaults 100000 and 15; the goal is under 50 ms)

#include "SampleRange.h"
#include "UserLikeAlarms.h"
#include "engine/ClockTexts.h"
#include "engine/DueIndex.h"
#include "engine/MissedAlarms.h"
#include "engine/SecondsToExamine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

volatile std::size_t sink = 0;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename Work> double Time(Work&& work)
{
    const auto start = Clock::now();
    work();
    return Ms(Clock::now() - start);
}

std::time_t Local(int year, int month, int day, int hour)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}
}

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    setenv("TZ", "America/New_York", 1);
    tzset();
    const AlarmEventArray events = UserLikeAlarms(count);
    // A week around the one-time alarms' date (12/24/2030): from the evening of 12/20 to that of 12/27.
    const std::int64_t first = WallSecondsOf(Local(2030, 12, 20, 20)) + 1;
    const std::int64_t last = WallSecondsOf(Local(2030, 12, 27, 20)) - 1;
    const ClockMoment moment { { "12/24/2030", "03:00:00 AM" }, 3 };

    std::vector<double> finder, pass, index;
    std::size_t found = 0;
    for (int run = 0; run < runs + 1; ++run) {
        const double f = Time([&] { found = FindMissedAlarms(events, first, last, nullptr).size(); });
        const double p = Time([&] {
            std::size_t bytes = 0;
            for (std::int32_t i = 0; i < events.Count(); ++i) {
                const AlarmEvent& event = events.Ref(i);
                bytes += static_cast<std::size_t>(event.timeText.size() + event.dateText.size() + event.repeatCode);
            }
            sink = bytes;
        });
        const double d = Time([&] {
            DueIndex fresh;
            sink = fresh.FindDue(events, { moment }).size();
        });
        // The first run warms the caches and is not counted.
        if (run == 0)
            continue;
        finder.push_back(f);
        pass.push_back(p);
        index.push_back(d);
    }
    const Range f = Summarise(finder);
    const Range p = Summarise(pass);
    const Range d = Summarise(index);
    std::vector<double> toPass, toIndex;
    for (std::size_t i = 0; i < finder.size(); ++i) {
        toPass.push_back(finder[i] / pass[i]);
        toIndex.push_back(finder[i] / index[i]);
    }
    const Range rp = Summarise(toPass);
    const Range ri = Summarise(toIndex);
    std::printf("%d alarms, %zu missed in 7 days, %d runs (median, low-high)\n", count, found, runs);
    std::printf("finder          %7.2f ms  (%.2f-%.2f)  goal under 50 ms: %s\n", f.median, f.low, f.high,
        f.median < 50 ? "met" : "MISSED");
    std::printf("plain pass      %7.2f ms  (%.2f-%.2f)\n", p.median, p.low, p.high);
    std::printf("due index build %7.2f ms  (%.2f-%.2f)\n", d.median, d.low, d.high);
    std::printf("finder / plain pass       %6.2f  (%.2f-%.2f)\n", rp.median, rp.low, rp.high);
    std::printf("finder / due index build  %6.2f  (%.2f-%.2f)\n", ri.median, ri.low, ri.high);
    return f.median < 50 ? 0 : 1;
}
