// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AutoKillInterval.h"

#include <limits>

// Multiplies in 64 bits, so 35792 minutes, 2147520000 ms, meets the range test instead of
// overflowing an int.
int AutoKillIntervalMs(std::int32_t killMinutes)
{
    const std::int64_t ms = static_cast<std::int64_t>(killMinutes) * 60000;
    constexpr std::int64_t longest = std::numeric_limits<int>::max();
    return static_cast<int>(ms < 0 || ms > longest ? longest : ms);
}
