// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <ctime>

// At -1 ms the division gives -1000 / 1000 = -1, where plain truncation would give 0.
std::time_t IClock::NowSeconds() const
{
    const std::int64_t ms = NowMs();
    // Floor division, so times before the epoch still fall in the right second.
    return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

std::tm IClock::LocalTime(std::time_t seconds)
{
    std::tm local {};
    localtime_r(&seconds, &local);
    return local;
}

void IClock::ReadZone()
{
    tzset();
}
