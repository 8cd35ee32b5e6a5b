// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"
#include "model/AlarmEventArray.h"

#include <QByteArray>
#include <unordered_map>
#include <vector>

// The date and time each alarm has rung for in this run. A moment the clock shows twice (the
// autumn hour, the zone moving west, the clock set back) rings an alarm only if it did not already
// ring for that same date and time.
class RungMoments {
public:
    // True, and remembered, when the alarm has not rung for this moment yet.
    bool Claim(AlarmEventArray::Id id, const ClockMoment& moment);
    // Whether the alarm has rung for any moment, and for this one, in this run.
    bool RangAny(AlarmEventArray::Id id) const { return rung.count(id) != 0; }
    bool Rang(AlarmEventArray::Id id, const ClockMoment& moment) const;

private:
    std::unordered_map<AlarmEventArray::Id, std::vector<QByteArray>> rung;
};
