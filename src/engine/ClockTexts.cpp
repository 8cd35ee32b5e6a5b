// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ClockTexts.h"

#include <cstdio>

// Turns a broken-down local time into the clock's date and time texts on a 12-hour dial: hour 0
// gives 12 AM, 12 gives 12 PM and 13 gives 01 PM.
ClockTexts FormatClockTexts(const std::tm& local)
{
    const int hour24 = local.tm_hour;
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const char* half = hour24 < 12 ? "AM" : "PM";
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d %s", hour12, local.tm_min, local.tm_sec, half);
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return { QByteArray(date), QByteArray(time) };
}
