// SPDX-License-Identifier: GPL-3.0-or-later
// What one clock tick costs with many alarms: the window's own tick (clock texts, due check, players)
// on virtual time, timed on the real clock.
//
//   bench_tick [alarms]      (default 100000; the budget is 1 ms a tick)

#include "engine/ClockTexts.h"
#include "engine/DueIndex.h"
#include "engine/DueRule.h"
#include "model/AlarmTables.h"
#include "support/FakePlatform.h"
#include "support/OffscreenScreens.h"
#include "support/TestAccess.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Keeps the comparison walk from being optimised away.
volatile int dueSink = 0;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

Figures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at
        = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
    return { at(0.5), at(0.99), samples.back() };
}

QByteArray Two(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// Alarms of every kind at times between 04:00 AM and 11:59 PM, none of them due in the hour the
// benchmark ticks through (from 03:00:00 AM).
AlarmEventArray ManyAlarms(int count)
{
    std::mt19937 random(20240703);
    AlarmEventArray events;
    events.Reserve(count);
    for (int i = 0; i < count; ++i) {
        AlarmEvent event;
        const int hour24 = 4 + static_cast<int>(random() % 20);
        const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
        event.timeText = Two(hour12) + ':' + Two(static_cast<int>(random() % 60)) + ':'
            + Two(static_cast<int>(random() % 60)) + (hour24 < 12 ? " AM" : " PM");
        switch (i % 3) {
        case 0:
            event.repeatCode = kRepeatOnce;
            event.dateText
                = Two(1 + static_cast<int>(random() % 12)) + '/' + Two(1 + static_cast<int>(random() % 28)) + "/2024";
            break;
        case 1:
            event.repeatCode = kRepeatDaily;
            event.dateText = "Daily";
            break;
        default:
            event.repeatCode = static_cast<std::int32_t>(random() % 9);
            event.weekdayCode = WeekdayCodeFor(event.repeatCode);
            event.dateText = kWeeklyChoices[static_cast<std::size_t>(event.repeatCode)].text;
            break;
        }
        event.message = "Alarm number " + QByteArray::number(i);
        event.soundFile = "alarm.wav";
        event.killMinutes = 5;
        events.Append(event);
    }
    return events;
}

// Ticks the window `ticks` times, one second apart, and times each tick.
std::vector<double> TimeTicks(FakePlatform& fake, int ticks, std::int64_t stepMs = 1000)
{
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(ticks));
    for (int i = 0; i < ticks; ++i) {
        const auto start = Clock::now();
        fake.Advance(stepMs);
        samples.push_back(Ms(Clock::now() - start));
    }
    return samples;
}

void Print(const char* what, const Figures& figures)
{
    std::printf(
        "%-58s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, figures.median, figures.p99, figures.max);
}
}

int main(int argc, char** argv)
{
    UseOffscreenDesktop();
    // A zone with daylight saving, for the tick that examines the hour a spring change skips.
    qputenv("TZ", "America/New_York");
    tzset();
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const AlarmEventArray events = ManyAlarms(count);
    std::printf("%d alarms\n", count);

    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 3, 0, 0, 500);
    CAlarmDlg dlg(fake.Get());
    CAlarmDlgTestAccess::setEvents(dlg, events);
    TimeTicks(fake, 20); // warm up
    const Figures tick = Summarise(TimeTicks(fake, 1000));
    Print("tick", tick);

    // For comparison: the same walk taking a copy of every alarm, as At() hands them out.
    {
        const ClockMoment moment { FormatClockTexts(IClock::LocalTime(fake.clock.NowSeconds())), 4 };
        std::vector<double> samples;
        int due = 0;
        for (int i = 0; i < 200; ++i) {
            const auto start = Clock::now();
            for (std::int32_t index = 0; index < events.Count(); ++index)
                due += DueAt(events.At(index), moment) ? 1 : 0;
            samples.push_back(Ms(Clock::now() - start));
        }
        dueSink = due;
        Print("for comparison: the walk copying every alarm", Summarise(samples));
    }

    // Rare ticks that examine more than one moment.
    {
        std::vector<double> samples;
        for (int i = 0; i < 30; ++i) { // still within the hour no alarm is due in
            fake.timers.Delay(kClockTimer, 60000);
            const auto start = Clock::now();
            fake.Advance(61000);
            samples.push_back(Ms(Clock::now() - start));
        }
        Print("tick late by 60 s (61 moments)", Summarise(samples));
    }
    {
        FakePlatform spring;
        spring.SetLocalTime(2024, 3, 10, 1, 59, 58, 500);
        CAlarmDlg springDlg(spring.Get());
        CAlarmDlgTestAccess::setEvents(springDlg, events);
        TimeTicks(spring, 1); // 01:59:59 AM
        // 03:00:00 AM: the moments of the skipped hour too.
        Print("tick after the hour a spring change skips (3601 moments)", Summarise(TimeTicks(spring, 1)));
    }
    // The first tick after any change of the list rebuilds the index of alarms by time.
    {
        const std::vector<ClockMoment> moments { { FormatClockTexts(IClock::LocalTime(fake.clock.NowSeconds())), 4 } };
        std::vector<double> samples;
        for (int i = 0; i < 20; ++i) {
            DueIndex index;
            const auto start = Clock::now();
            dueSink = static_cast<int>(index.FindDue(events, moments).size());
            samples.push_back(Ms(Clock::now() - start));
        }
        Print("the index rebuilt after a change of the list", Summarise(samples));
    }

    // 1000 one-time alarms due in the same second among the others: they fire one after the other and
    // leave the list together, with one refresh of the list.
    Figures sameSecond;
    {
        AlarmEventArray crowded;
        crowded.Reserve(events.Count());
        for (std::int32_t i = 0; i < events.Count(); ++i) {
            AlarmEvent event = events.At(i);
            if (i % (std::max(count, 1000) / 1000) == 0 && crowded.Count() < count) {
                event.repeatCode = kRepeatOnce;
                event.weekdayCode = 0;
                event.dateText = "07/03/2024";
                event.timeText = "03:30:00 AM";
            }
            crowded.Append(event);
        }
        std::vector<double> samples;
        std::vector<double> refreshes;
        int left = 0;
        for (int run = 0; run < 5; ++run) {
            FakePlatform due;
            due.SetLocalTime(2024, 7, 3, 3, 29, 59, 500);
            CAlarmDlg dueDlg(due.Get());
            CAlarmDlgTestAccess::setEvents(dueDlg, crowded);
            const auto start = Clock::now();
            due.Advance(1000);
            samples.push_back(Ms(Clock::now() - start));
            left = count - dueDlg.Events().Count();
            const auto refresh = Clock::now();
            CAlarmDlgTestAccess::refreshList(dueDlg);
            CAlarmDlgTestAccess::updateFormState(dueDlg);
            refreshes.push_back(Ms(Clock::now() - refresh));
        }
        sameSecond = Summarise(samples);
        std::printf("%d one-time alarms rang and left the list in one second\n", left);
        Print("the second 1000 one-time alarms fall due in", sameSecond);
        Print("for comparison: one list refresh and form update", Summarise(refreshes));
    }

    const bool met = tick.median < 1.0;
    std::printf("budget: a tick under 1 ms with %d alarms: %s\n", count, met ? "met" : "NOT MET");
    const bool crowdMet = sameSecond.median < 100.0;
    std::printf("budget: the second of 1000 alarms under 100 ms: %s\n", crowdMet ? "met" : "NOT MET");
    return met && crowdMet ? 0 : 1;
}
