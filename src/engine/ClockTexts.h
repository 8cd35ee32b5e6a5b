// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <ctime>

// The clock's two texts: date mm/dd/yyyy and time hh:mm:ss AM/PM. They are also the stored forms of
// every alarm's date and time, so the due check compares them byte for byte.
struct ClockTexts {
    QByteArray date;
    QByteArray time;
};

ClockTexts FormatClockTexts(const std::tm& local);

// One local moment as the clock shows it: its texts and its weekday (1 = Sunday ... 7 = Saturday).
struct ClockMoment {
    ClockTexts texts;
    int weekday = 0;
};
