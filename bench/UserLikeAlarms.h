// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "model/AlarmTables.h"

#include <cstdio>

// Alarms as a user's long list holds them: a message of their own, a few sounds, every kind of date.
// With distinctTimes, every alarm is a one-time alarm years ahead with a time of its own (as far as a
// day's 86,400 seconds go) and one of some 4,000 dates, so that no time text is shared and nothing
// rings while the real program holds the list.
inline AlarmEventArray UserLikeAlarms(int count, bool distinctTimes = false)
{
    AlarmEventArray events;
    for (int i = 0; i < count; ++i) {
        AlarmEvent event;
        const int repeat = distinctTimes ? kRepeatOnce : i % 11 - 2;
        event.dateText = repeat == kRepeatDaily ? QByteArray("Daily")
            : repeat == kRepeatOnce             ? QByteArray("12/24/2030")
                                                : QByteArray(kWeeklyChoices[static_cast<std::size_t>(repeat)].text);
        char time[16];
        if (distinctTimes) {
            // 7919 is prime to 86,400, so the seconds of the day come in a scattered order.
            const int second = static_cast<int>(static_cast<long long>(i) * 7919 % 86400);
            const int hour = second / 3600;
            std::snprintf(time, sizeof time, "%02d:%02d:%02d %s", (hour + 11) % 12 + 1, second / 60 % 60, second % 60,
                hour < 12 ? "AM" : "PM");
            char date[16];
            std::snprintf(date, sizeof date, "%02d/%02d/%04d", i % 12 + 1, i % 28 + 1, 2030 + i / 336 % 50);
            event.dateText = date;
        } else {
            std::snprintf(time, sizeof time, "%02d:%02d:%02d %s", i % 12 + 1, i / 12 % 60, i % 60, i % 2 ? "PM" : "AM");
        }
        event.timeText = time;
        event.message = "Reminder number " + QByteArray::number(i) + ": take the medicine with water";
        event.soundFile = "/home/user/Music/Alarms/alarm-" + QByteArray::number(i % 7) + ".wav";
        event.repeatCode = repeat;
        event.weekdayCode = WeekdayCodeFor(repeat);
        event.autoAlert = i % 2;
        event.autoKill = i % 3 == 0;
        event.killMinutes = 5;
        events.Append(event);
    }
    return events;
}
