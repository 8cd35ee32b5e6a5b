// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// The seconds the clock is taken to show at most, those of the years 1 to 9999. A second read from
// outside (a record, a clock far off) is clamped to them, so that no sum of seconds can overflow.
inline constexpr std::int64_t kFirstClockSecond = -62135596800;
inline constexpr std::int64_t kLastClockSecond = 253402300799;
std::int64_t ClampToClock(std::int64_t second);

// Local date and time counted in seconds, read as if they were UTC: a moment that a daylight-saving
// change skips or repeats still has a number of its own.
std::int64_t WallSecondsOf(std::time_t second);
ClockMoment MomentAtWallSeconds(std::int64_t wallSeconds);

// Local moments in wall seconds, both included.
struct WallRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool Empty() const { return last < first; }
    bool operator==(const WallRange&) const = default;
};

// The three clocks read together at a tick: the wall clock, the monotonic clock (stands still while
// the machine sleeps) and the boot-time clock (goes on while it sleeps); setting the wall clock by
// hand moves neither of the other two.
struct ClockReadings {
    std::int64_t wallMs = 0;
    std::int64_t monotonicMs = 0;
    std::int64_t bootMs = 0;
};

// Chooses, tick by tick, the local moments the due check examines, so that every moment the clock
// shows is examined, in order, and hands out the moments nobody watched as gaps to tell:
// - a tick late by up to kMaxLateSeconds first examines the seconds it skipped;
// - after a longer gap only the present moment is examined; the gap's moments are told at once when
//   the machine slept or the process was stopped (the boot-time clock moved with the wall clock);
// - the moments a clock set forward jumped over (the wall clock moved, the boot-time clock did not)
//   are held until the clock has stayed set for kSettleMs: a clock set back before then gives the
//   held moments back to the clock (those already past are played back), so nothing is told for a
//   clock set ahead by mistake and corrected, and nothing is lost;
// - a daylight-saving change the zone makes (up to kMaxZoneShiftSeconds) is played back at the first
//   second after it; the moments a move of the zone east skips are treated as a clock set forward;
// - a moment shown again (the hour autumn repeats, the zone moving west, the clock set back) is
//   examined again; RungMoments keeps an alarm from ringing twice for it.
// The zone is read as it is at each call (see IClock::ReadZone). Everything is kept per list: a new
// list starts from what an earlier run left (StartList).
class SecondsToExamine {
public:
    static constexpr std::int64_t kMaxLateSeconds = 60;
    static constexpr std::int64_t kMaxZoneShiftSeconds = 2 * 3600;
    static constexpr std::int64_t kSettleMs = 60000;

    // The last seconds before now that a wall clock set forward by `setMs` (as against the boot-time
    // clock) may have shown too early, so that a correction could still make them future ones; 0 for
    // a difference within a late tick's slack.
    static std::int64_t SecondsAtRiskOfSetForward(std::int64_t setMs);

    enum class Cause { Stopped, Asleep, SetForward, ZoneMovedEast, SinceLastRun };
    struct Gap {
        WallRange range;
        Cause cause = Cause::Stopped;
        bool operator==(const Gap&) const = default;
    };

    // The moments to examine on a tick that reads these clocks, in the order to examine them.
    std::vector<ClockMoment> OnTick(const ClockReadings& now);
    // The gaps to tell now, oldest first; once taken they count as watched.
    std::vector<Gap> TakeGapsToTell();

    // Before the first tick: the moments up to this reading were dealt with otherwise (a file opened
    // at start, whose time unwatched since an earlier run ends here), so the first tick goes on from
    // the second after it, as a late tick does, and tells a gap between the two.
    void StartAfter(const ClockReadings& at);
    // The last second examined (or started after), if any.
    std::optional<std::time_t> LastSecond() const { return started ? std::optional(lastSecond) : std::nullopt; }
    // The clocks read then.
    const ClockReadings& LastReadings() const { return lastReadings; }
    // Whether the last clock event (the start, a clock set by hand, a zone moved east) lies at
    // least kSettleMs back.
    bool Settled() const { return started && lastReadings.bootMs - settleFromMs >= kSettleMs; }

    // A new list, after the last second examined: every moment up to `through` counts as watched for
    // it; `atOnce` is told at once, `held` once the clock has settled. Held gaps of the list before
    // are dropped (the caller keeps them with that list's record).
    void StartList(std::int64_t through, const std::vector<Gap>& atOnce, const std::vector<Gap>& held);

    // What the record keeps of the list's watch: the last second examined, its zone's offset then and
    // the boot-time clock, every local moment up to `through` watched or told except `untold` (gaps
    // still held).
    struct Watch {
        std::time_t second = 0;
        std::int64_t offset = 0;
        std::int64_t bootMs = 0;
        std::int64_t through = 0;
        std::optional<WallRange> untold;
    };
    std::optional<Watch> CurrentWatch() const;

private:
    void Begin(const ClockReadings& at);
    void Examined(std::int64_t wall);
    void PlayBack(const WallRange& range, std::vector<ClockMoment>& moments);
    void Tell(const Gap& gap);
    void Hold(const Gap& gap, std::int64_t bootMs);
    void ZoneSkipped(const WallRange& range, std::vector<ClockMoment>& moments, std::int64_t bootMs);
    void SetBack(std::int64_t nowWall, std::vector<ClockMoment>& moments, std::int64_t bootMs);
    void LongGap(std::int64_t nowWall, const ClockReadings& now, std::vector<ClockMoment>& moments);
    void SettleIfDue();

    bool started = false;
    std::time_t lastSecond = 0;
    std::int64_t lastWall = 0;
    ClockReadings lastReadings;
    // Every moment up to here was watched or told (never lowered: a clock set back shows moments
    // before it again). While gaps are held it stays where it was when the first was, and what is
    // examined meanwhile counts only once they are told (`heldMax`).
    std::int64_t through = 0;
    std::int64_t heldMax = 0;
    std::vector<Gap> held;
    std::int64_t settleFromMs = 0;
    std::vector<Gap> toTell;
};
