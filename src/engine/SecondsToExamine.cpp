// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SecondsToExamine.h"

std::int64_t WallSecondsOf(std::time_t second)
{
    std::tm local {};
    localtime_r(&second, &local);
    return static_cast<std::int64_t>(second) + local.tm_gmtoff;
}

ClockMoment MomentAtWallSeconds(std::int64_t wallSeconds)
{
    const auto asUtc = static_cast<std::time_t>(wallSeconds);
    std::tm wall {};
    gmtime_r(&asUtc, &wall);
    return { FormatClockTexts(wall), wall.tm_wday + 1 };
}

std::vector<ClockMoment> SecondsToExamine::OnTick(std::time_t now)
{
    std::vector<ClockMoment> moments;
    unwatched.reset();
    if (!started || now < lastSecond || now - lastSecond - 1 > kMaxLateSeconds) {
        // First tick, clock set back by hand, or a gap too long to play back: start from this moment.
        if (started && now > lastSecond && WallSecondsOf(now) - 1 > lastWall)
            unwatched = WallRange { lastWall + 1, WallSecondsOf(now) - 1 };
        started = true;
        lastSecond = now;
        lastWall = WallSecondsOf(now);
        moments.push_back(MomentAtWallSeconds(lastWall));
        return moments;
    }
    for (std::time_t second = lastSecond + 1; second <= now; ++second) {
        const std::int64_t wall = WallSecondsOf(second);
        // A moment that came before (the repeated hour, the zone moving west) is shown, so examined;
        // what already rang for it is the caller's to know.
        if (wall > lastWall && wall - lastWall - 1 <= kMaxZoneShiftSeconds) {
            for (std::int64_t skipped = lastWall + 1; skipped < wall; ++skipped)
                moments.push_back(MomentAtWallSeconds(skipped));
        }
        moments.push_back(MomentAtWallSeconds(wall));
        lastWall = wall;
    }
    lastSecond = now;
    return moments;
}

void SecondsToExamine::StartAfter(std::time_t second)
{
    if (started)
        return;
    started = true;
    lastSecond = second;
    lastWall = WallSecondsOf(second);
}
