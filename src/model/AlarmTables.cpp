// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmTables.h"

std::int32_t WeekdayCodeFor(std::int32_t repeatCode)
{
    // kRepeatOnce (-1) and kRepeatDaily (-2) end here too, so they give 0, a code no table entry
    // uses.
    if (repeatCode < 0 || repeatCode >= static_cast<std::int32_t>(kWeeklyChoices.size()))
        return 0;
    return kWeeklyChoices[static_cast<std::size_t>(repeatCode)].weekdayCode;
}

std::int32_t KillMinutesForChoice(int choice)
{
    if (choice < 0 || choice >= static_cast<int>(kKillChoices.size()))
        return 0;
    return kKillChoices[static_cast<std::size_t>(choice)].minutes;
}

std::optional<int> KillChoiceForMinutes(std::int32_t minutes)
{
    // Only an exact match counts: 10 minutes gives choice 5, while 7 gives none.
    for (std::size_t i = 0; i < kKillChoices.size(); ++i) {
        if (kKillChoices[i].minutes == minutes)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::int32_t SnoozeIntervalForChoice(int choice)
{
    // A choice of -1, for instance, becomes entry 0 and gives 60000 ms, so the interval is never
    // zero.
    if (choice < 0 || choice >= static_cast<int>(kSnoozeChoices.size()))
        choice = 0;
    return kSnoozeChoices[static_cast<std::size_t>(choice)].intervalMs;
}
