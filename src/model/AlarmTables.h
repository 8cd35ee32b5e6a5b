// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

struct WeeklyChoice {
    const char* text;
    std::int32_t weekdayCode;
};

// Index is the repeat code and the position in the weekday list.
inline constexpr std::array<WeeklyChoice, 9> kWeeklyChoices { {
    { "Mondays", 2 },
    { "Tuesdays", 3 },
    { "Wednesdays", 4 },
    { "Thursdays", 5 },
    { "Fridays", 6 },
    { "Saturdays", 7 },
    { "Sundays", 1 },
    { "Weekdays", 8 },
    { "Weekends", 9 },
} };

struct KillChoice {
    const char* text;
    std::int32_t minutes;
};

inline constexpr std::array<KillChoice, 10> kKillChoices { {
    { "1 Minute", 1 },
    { "2 Minutes", 2 },
    { "3 Minutes", 3 },
    { "4 Minutes", 4 },
    { "5 Minutes", 5 },
    { "10 Minutes", 10 },
    { "15 Minutes", 15 },
    { "30 Minutes", 30 },
    { "45 Minutes", 45 },
    { "60 Minutes", 60 },
} };

struct SnoozeChoice {
    const char* text;
    std::int32_t intervalMs;
};

inline constexpr std::array<SnoozeChoice, 7> kSnoozeChoices { {
    { "1 Minute", 60000 },
    { "5 Minutes", 300000 },
    { "10 Minutes", 600000 },
    { "15 Minutes", 900000 },
    { "30 Minutes", 1800000 },
    { "45 Minutes", 2700000 },
    { "60 Minutes", 3600000 },
} };

// Weekday code of a weekly repeat code 0..8; 0 for every other value.
std::int32_t WeekdayCodeFor(std::int32_t repeatCode);
// Minutes of a kill-time choice; choices outside 0..9 give 0.
std::int32_t KillMinutesForChoice(int choice);
// The kill-time choice for a number of minutes, or none when the table has no such entry.
std::optional<int> KillChoiceForMinutes(std::int32_t minutes);
// Timer 2's interval for a snooze choice; choices outside the table fall back to the first entry.
std::int32_t SnoozeIntervalForChoice(int choice);
