// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"
#include "model/AlarmEvent.h"

#include <cstdint>

// Weekday numbers run 1 = Sunday, 2 = Monday ... 7 = Saturday.

// Whether a weekly alarm's weekday code (1-7 one day, 8 Monday to Friday, 9 Saturday and Sunday)
// admits the weekday; any other code admits none.
bool WeekdayCodeAdmits(std::int32_t weekdayCode, int weekday);

// The date test: a one-date alarm needs the clock's date text, a weekly alarm today's weekday; every
// other alarm passes.
bool PassesDateTest(const AlarmEvent& event, const QByteArray& clockDate, int weekday);

// Due when the alarm's time text is byte for byte the clock's and the date test passes.
bool DueAt(const AlarmEvent& event, const ClockTexts& clockTexts, int weekday);
bool DueAt(const AlarmEvent& event, const ClockMoment& moment);
