#include "engine/AutoKillInterval.h"

#include <algorithm>
#include <limits>

int AutoKillIntervalMs(std::int32_t killMinutes)
{
    const std::int64_t ms = static_cast<std::int64_t>(killMinutes) * 60000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
}
