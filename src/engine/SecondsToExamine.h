// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// Local date and time counted in seconds, read as if they were UTC: a moment that a daylight-saving
// change skips or repeats still has a number of its own.
std::int64_t WallSecondsOf(std::time_t second);
ClockMoment MomentAtWallSeconds(std::int64_t wallSeconds);

// Chooses, tick by tick, the local moments the due check examines, so that every moment the clock
// shows is examined, in order:
// - a tick late by up to kMaxLateSeconds first examines the seconds it skipped;
// - after a longer gap (the machine slept, the process was stopped, the clock was set forward) only
//   the present moment is, and the moments of the gap are handed out as unwatched;
// - the moments a daylight-saving change (or a small move of the zone east) skips are examined at
//   the first second after them;
// - a moment shown again (the hour autumn repeats, the zone moving west, the clock set back) is
//   examined again; RungMoments keeps an alarm from ringing twice for it.
// The zone is read as it is at each call (see IClock::ReadZone).
class SecondsToExamine {
public:
    static constexpr std::int64_t kMaxLateSeconds = 60;
    // Longer jumps of the offset forward are treated as a clock set by hand: only the present moment.
    static constexpr std::int64_t kMaxZoneShiftSeconds = 2 * 3600;

    // The moments to examine on a tick that reads the clock's second `now`, in the order to examine them.
    std::vector<ClockMoment> OnTick(std::time_t now);

    // The local moments, in wall seconds and both included, that the gap before the last OnTick left
    // unexamined; none after a tick that played its gap back, and none for a clock set back.
    struct WallRange {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    const std::optional<WallRange>& Unwatched() const { return unwatched; }
    // Before the first tick: the moments up to this second were dealt with otherwise, so the first
    // tick goes on from the second after it, as a late tick does.
    void StartAfter(std::time_t second);
    // The last second examined, if a tick ran.
    std::optional<std::time_t> LastSecond() const { return started ? std::optional(lastSecond) : std::nullopt; }

private:
    std::optional<WallRange> unwatched;
    bool started = false;
    std::time_t lastSecond = 0;
    std::int64_t lastWall = 0;
};
