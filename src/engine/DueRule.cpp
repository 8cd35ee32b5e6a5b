// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueRule.h"

// Decides whether an alarm rings at a given clock moment. DueAt compares the time texts and then
// asks PassesDateTest, which picks the date or weekday rule from repeatCode.
bool WeekdayCodeAdmits(std::int32_t weekdayCode, int weekday)
{
    if (weekdayCode >= 1 && weekdayCode <= 7)
        return weekday == weekdayCode;
    if (weekdayCode == 8)
        return weekday >= 2 && weekday <= 6;
    if (weekdayCode == 9)
        return weekday == 1 || weekday == 7;
    return false;
}

bool PassesDateTest(const AlarmEvent& event, const QByteArray& clockDate, int weekday)
{
    if (event.repeatCode == kRepeatOnce)
        return event.dateText == clockDate;
    // Tested after kRepeatOnce, so weekdayCode counts just for the other non-negative codes; a
    // negative code passes on any day.
    if (event.repeatCode >= 0)
        return WeekdayCodeAdmits(event.weekdayCode, weekday);
    return true;
}

bool DueAt(const AlarmEvent& event, const ClockTexts& clockTexts, int weekday)
{
    // The time text first: it rules out nearly every alarm on nearly every tick.
    return event.timeText == clockTexts.time && PassesDateTest(event, clockTexts.date, weekday);
}

bool DueAt(const AlarmEvent& event, const ClockMoment& moment)
{
    return DueAt(event, moment.texts, moment.weekday);
}
