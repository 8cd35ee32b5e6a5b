// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "model/AlarmTables.h"

#include <cstdio>

// Alarms as a user's long list holds them: a message of their own, a few sounds, every kind of date.
inline AlarmEventArray UserLikeAlarms(int count)
{
    AlarmEventArray events;
    for (int i = 0; i < count; ++i) {
        AlarmEvent event;
        const int repeat = i % 11 - 2;
        event.dateText = repeat == kRepeatDaily ? QByteArray("Daily")
            : repeat == kRepeatOnce             ? QByteArray("12/24/2030")
                                                : QByteArray(kWeeklyChoices[static_cast<std::size_t>(repeat)].text);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d %s", i % 12 + 1, i / 12 % 60, i % 60, i % 2 ? "PM" : "AM");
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
