// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SecondsToExamine.h"

#include <algorithm>

namespace {
// How much further than the boot-time clock the wall clock must have moved to count as set by hand,
// and the boot-time clock than the monotonic one for a sleep.
constexpr std::int64_t kSlackMs = SecondsToExamine::kMaxLateSeconds * 1000;

std::time_t SecondOfMs(std::int64_t ms)
{
    // Floor division, so that times before the epoch still fall in the right second.
    const std::int64_t second = ms >= 0 ? ms / 1000 : -((-(ms + 1)) / 1000) - 1;
    return static_cast<std::time_t>(ClampToClock(second));
}

// The part of a range after `watched`.
WallRange After(WallRange range, std::int64_t watched)
{
    range.first = std::max(range.first, watched + 1);
    return range;
}
}

std::int64_t ClampToClock(std::int64_t second)
{
    return std::clamp(second, kFirstClockSecond, kLastClockSecond);
}

std::int64_t WallSecondsOf(std::time_t second)
{
    const auto clamped = static_cast<std::time_t>(ClampToClock(second));
    std::tm local {};
    if (!localtime_r(&clamped, &local))
        return clamped;
    return static_cast<std::int64_t>(clamped) + local.tm_gmtoff;
}

ClockMoment MomentAtWallSeconds(std::int64_t wallSeconds)
{
    const auto asUtc = static_cast<std::time_t>(wallSeconds);
    std::tm wall {};
    gmtime_r(&asUtc, &wall);
    return { FormatClockTexts(wall), wall.tm_wday + 1, wallSeconds };
}

std::vector<ClockMoment> SecondsToExamine::OnTick(const ClockReadings& now)
{
    const std::time_t second = SecondOfMs(now.wallMs);
    std::vector<ClockMoment> moments;
    if (!started) {
        Begin(now);
        moments.push_back(MomentAtWallSeconds(lastWall));
        return moments;
    }
    // The zone moved since the last tick: the last second's local time is another one now.
    const std::int64_t lastWallHere = WallSecondsOf(lastSecond);
    if (lastWallHere > lastWall)
        ZoneSkipped({ lastWall + 1, lastWallHere }, moments, now.bootMs);
    lastWall = lastWallHere;

    if (second < lastSecond) {
        SetBack(WallSecondsOf(second), moments, now.bootMs);
    } else if (second - lastSecond - 1 > kMaxLateSeconds) {
        LongGap(WallSecondsOf(second), now, moments);
    } else {
        for (std::time_t each = lastSecond + 1; each <= second; ++each) {
            const std::int64_t wall = WallSecondsOf(each);
            // A daylight-saving change skips its moments: they are examined at the first second after
            // them. A moment that came before (the repeated hour) is shown, so examined again.
            if (wall - lastWall - 1 > kMaxZoneShiftSeconds)
                ZoneSkipped({ lastWall + 1, wall - 1 }, moments, now.bootMs);
            else if (wall > lastWall + 1)
                PlayBack({ lastWall + 1, wall - 1 }, moments);
            moments.push_back(MomentAtWallSeconds(wall));
            Examined(wall);
            lastWall = wall;
        }
    }
    lastSecond = second;
    lastReadings = now;
    SettleIfDue();
    return moments;
}

std::vector<SecondsToExamine::Gap> SecondsToExamine::TakeGapsToTell()
{
    SettleIfDue();
    std::vector<Gap> gaps = std::exchange(toTell, {});
    std::stable_sort(
        gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.range.first < b.range.first; });
    return gaps;
}

void SecondsToExamine::StartAfter(const ClockReadings& at)
{
    if (!started)
        Begin(at);
}

void SecondsToExamine::StartList(
    std::int64_t listThrough, const std::vector<Gap>& atOnce, const std::vector<Gap>& heldGaps)
{
    held.clear();
    toTell.clear();
    for (const Gap& gap : heldGaps) {
        if (!gap.range.Empty())
            held.push_back(gap);
    }
    // Everything up to the present was either watched earlier or lies in one of these gaps.
    through = listThrough;
    heldMax = std::max(listThrough, lastWall);
    if (held.empty())
        through = heldMax;
    for (const Gap& gap : atOnce) {
        if (!gap.range.Empty())
            Tell(gap);
    }
}

std::optional<SecondsToExamine::Watch> SecondsToExamine::CurrentWatch() const
{
    if (!started)
        return std::nullopt;
    Watch watch;
    watch.second = lastSecond;
    watch.offset = lastWall - lastSecond;
    watch.bootMs = lastReadings.bootMs;
    watch.through = held.empty() ? std::max(through, lastWall) : through;
    if (!held.empty()) {
        WallRange hull = held.front().range;
        for (const Gap& gap : held) {
            hull.first = std::min(hull.first, gap.range.first);
            hull.last = std::max(hull.last, gap.range.last);
        }
        watch.untold = hull;
    }
    return watch;
}

void SecondsToExamine::Begin(const ClockReadings& at)
{
    started = true;
    lastSecond = SecondOfMs(at.wallMs);
    lastWall = WallSecondsOf(lastSecond);
    lastReadings = at;
    settleFromMs = at.bootMs;
    through = lastWall;
    heldMax = lastWall;
}

void SecondsToExamine::Examined(std::int64_t wall)
{
    if (held.empty())
        through = std::max(through, wall);
    else
        heldMax = std::max(heldMax, wall);
}

void SecondsToExamine::PlayBack(const WallRange& range, std::vector<ClockMoment>& moments)
{
    for (std::int64_t wall = range.first; wall <= range.last; ++wall) {
        moments.push_back(MomentAtWallSeconds(wall));
        Examined(wall);
    }
}

void SecondsToExamine::Tell(const Gap& gap)
{
    toTell.push_back(gap);
    Examined(gap.range.last);
}

void SecondsToExamine::Hold(const Gap& gap, std::int64_t bootMs)
{
    if (held.empty())
        heldMax = through;
    held.push_back(gap);
    settleFromMs = bootMs;
}

void SecondsToExamine::ZoneSkipped(const WallRange& skipped, std::vector<ClockMoment>& moments, std::int64_t bootMs)
{
    // As a clock set forward: a minute is played back, more waits to be told.
    const WallRange range = After(skipped, through);
    if (range.Empty())
        return;
    if (range.last - range.first + 1 <= kMaxLateSeconds)
        PlayBack(range, moments);
    else
        Hold({ range, Cause::ZoneMovedEast }, bootMs);
}

void SecondsToExamine::SetBack(std::int64_t nowWall, std::vector<ClockMoment>& moments, std::int64_t bootMs)
{
    if (!held.empty()) {
        // The held moments from now on are the clock's to show yet, and so is what was examined
        // beyond now; those before now did pass unseen.
        settleFromMs = bootMs;
        heldMax = std::min(heldMax, nowWall);
        std::vector<Gap> kept;
        for (Gap gap : held) {
            gap.range.last = std::min(gap.range.last, nowWall - 1);
            if (!gap.range.Empty())
                kept.push_back(gap);
        }
        held = std::move(kept);
        // A clock set ahead and put right within a minute: what it jumped over is played back.
        if (!held.empty() && nowWall - held.front().range.first <= kMaxLateSeconds) {
            const std::vector<Gap> back = std::exchange(held, {});
            for (const Gap& gap : back)
                PlayBack(gap.range, moments);
        }
    }
    moments.push_back(MomentAtWallSeconds(nowWall));
    Examined(nowWall);
    lastWall = nowWall;
}

void SecondsToExamine::LongGap(std::int64_t nowWall, const ClockReadings& now, std::vector<ClockMoment>& moments)
{
    const WallRange range = After({ lastWall + 1, nowWall - 1 }, through);
    const std::int64_t wallMs = now.wallMs - lastReadings.wallMs;
    const std::int64_t bootMs = now.bootMs - lastReadings.bootMs;
    const std::int64_t monotonicMs = now.monotonicMs - lastReadings.monotonicMs;
    const Cause cause = bootMs - monotonicMs > kSlackMs ? Cause::Asleep : Cause::Stopped;
    if (!range.Empty()) {
        // The wall clock ran ahead of the boot-time clock: set forward by that much. Whenever it was
        // set, the moments that a correction could still make future ones are the last that many.
        const std::int64_t setMs = wallMs - bootMs;
        const std::int64_t atRisk = SecondsAtRiskOfSetForward(setMs);
        const WallRange safe { range.first, std::min(range.last, nowWall - 1 - atRisk) };
        const WallRange risky { std::max(range.first, safe.last + 1), range.last };
        if (!safe.Empty()) {
            if (safe.last - safe.first + 1 <= kMaxLateSeconds)
                PlayBack(safe, moments);
            else
                Tell({ safe, cause });
        }
        if (atRisk > 0 && !risky.Empty())
            Hold({ risky, Cause::SetForward }, now.bootMs);
    }
    moments.push_back(MomentAtWallSeconds(nowWall));
    Examined(nowWall);
    lastWall = nowWall;
}

void SecondsToExamine::SettleIfDue()
{
    if (held.empty() || !Settled())
        return;
    for (const Gap& gap : held) {
        toTell.push_back(gap);
        heldMax = std::max(heldMax, gap.range.last);
    }
    held.clear();
    through = std::max(through, heldMax);
}

std::int64_t SecondsToExamine::SecondsAtRiskOfSetForward(std::int64_t setMs)
{
    return setMs > kSlackMs ? (setMs + 999) / 1000 : 0;
}
