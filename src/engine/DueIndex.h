// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"
#include "model/AlarmEventArray.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An alarm due at one of the moments a tick examines: the moment's index and the alarm's identity.
struct DueAlarm {
    std::size_t moment = 0;
    AlarmEventArray::Id id = 0;
};

// The alarms by their time text, so that a tick reads only the few alarms whose time the clock shows
// instead of every alarm (with 100,000 alarms, reading them all costs a tick several milliseconds).
// Rebuilt on the first tick after the list changed.
class DueIndex {
public:
    // Every alarm due at each of the moments, in the order they fire: by moment, then in list order.
    std::vector<DueAlarm> FindDue(const AlarmEventArray& events, const std::vector<ClockMoment>& moments);

private:
    void Rebuild(const AlarmEventArray& events);

    bool built = false;
    AlarmEventArray::Revision builtFor = 0;
    // (hash of the time text, index), sorted: equal texts hash alike, and DueAt settles every candidate,
    // so 32 bits of the hash do (8 bytes an alarm instead of 16).
    std::vector<std::pair<std::uint32_t, std::int32_t>> byTime;
};
