// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/SecondsToExamine.h"
#include "model/AlarmEventArray.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The local moments (wall seconds) each alarm has rung for, or was told as missed for. A moment the
// clock shows again (the autumn hour, the zone moving west, the clock set back) rings an alarm only
// if it did not already ring, and was not told, for that same date and time. Only what a clock can
// still show again is kept: the moments within kKeepSeconds of the present, so that years of
// running keep a few days' worth.
class RungMoments {
public:
    // More than a zone can move west (26 hours) and the hour autumn repeats: two days.
    static constexpr std::int64_t kKeepSeconds = 2 * 86400;

    // True, and remembered, when the alarm has not rung for this moment yet.
    bool Claim(AlarmEventArray::Id id, std::int64_t wall);
    bool Rang(AlarmEventArray::Id id, std::int64_t wall) const;
    // The moments kept for an alarm, oldest first.
    const std::vector<std::int64_t>& MomentsOf(AlarmEventArray::Id id) const;

    // An earlier run watched the alarms `firstId` to `lastId` (a file as it was opened) up to the
    // local moment `through`, except `untold`: those moments, as far back as kKeepSeconds, count as
    // rung for them. One list at a time: a later call replaces it.
    void SetEarlierRun(
        AlarmEventArray::Id firstId, AlarmEventArray::Id lastId, std::int64_t through, std::optional<WallRange> untold);
    void ClearEarlierRun() { earlier.reset(); }

    // Forgets the moments further than kKeepSeconds from `nowWall`, now and then (the cost is spread
    // over the claims that made them).
    void Forget(std::int64_t nowWall);
    // The moments kept, over all alarms.
    std::size_t Size() const { return kept; }

private:
    struct EarlierRun {
        AlarmEventArray::Id firstId = 0;
        AlarmEventArray::Id lastId = 0;
        std::int64_t through = 0;
        std::optional<WallRange> untold;
    };
    bool RangEarlier(AlarmEventArray::Id id, std::int64_t wall) const;

    std::unordered_map<AlarmEventArray::Id, std::vector<std::int64_t>> rung;
    std::optional<EarlierRun> earlier;
    std::size_t kept = 0;
    std::size_t claimsSinceSweep = 0;
    std::int64_t sweptAt = 0;
};
