// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>
#include <ctime>

// The clock's two texts: date mm/dd/yyyy and time hh:mm:ss AM/PM. They are also the stored forms of
// every alarm's date and time, so the due check compares them byte for byte.
struct ClockTexts {
    QByteArray date;
    QByteArray time;
};

ClockTexts FormatClockTexts(const std::tm& local);

// One local moment as the clock shows it: its texts, its weekday (1 = Sunday ... 7 = Saturday) and
// its local date and time counted in seconds as if they were UTC ("wall seconds"), one number per
// date and time the clock can show.
struct ClockMoment {
    ClockTexts texts;
    int weekday = 0;
    std::int64_t wall = 0;
};
