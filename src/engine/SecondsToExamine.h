#pragma once

#include "engine/ClockTexts.h"

#include <cstdint>
#include <ctime>
#include <vector>

// Local date and time counted in seconds, read as if they were UTC: a moment that a daylight-saving
// change skips or repeats still has a number of its own.
std::int64_t WallSecondsOf(std::time_t second);
ClockMoment MomentAtWallSeconds(std::int64_t wallSeconds);

// Chooses, tick by tick, the local moments the due check examines, so that every moment the clock
// shows is examined once and in order:
// - a tick late by up to kMaxLateSeconds first examines the seconds it skipped;
// - after a longer gap (the machine slept, the clock was set forward) only the present moment is;
// - the hour a daylight-saving change skips is examined at the first second after it, and the hour
//   it repeats only the first time round;
// - after the clock was set back by hand, the moments it shows are examined again.
// It keeps two numbers, nothing per alarm.
class SecondsToExamine {
public:
    static constexpr std::int64_t kMaxLateSeconds = 60;
    // Longer jumps of the zone's offset are treated as a clock set by hand.
    static constexpr std::int64_t kMaxZoneShiftSeconds = 2 * 3600;

    // The moments to examine on a tick that reads the clock's second `now`, in the order to examine them.
    std::vector<ClockMoment> OnTick(std::time_t now);

private:
    bool started = false;
    std::time_t lastSecond = 0;
    std::int64_t lastWall = 0;
};
