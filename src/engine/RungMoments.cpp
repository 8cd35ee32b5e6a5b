// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RungMoments.h"

#include <algorithm>

namespace {
const std::vector<std::int64_t> kNone;
// Sweeps happen at least this many claims apart.
constexpr std::size_t kMinClaimsPerSweep = 64;
// A daily alarm's moments between two sweeps: the two days kept and about as many claimed since.
constexpr std::size_t kMomentsPerAlarm = 8;
}

bool RungMoments::RangEarlier(AlarmEventArray::Id id, std::int64_t wall) const
{
    // As far back as a clock can still show again, like the moments kept here.
    return earlier && id >= earlier->firstId && id <= earlier->lastId && wall <= earlier->through
        && wall >= earlier->through - kKeepSeconds
        && !(earlier->untold && wall >= earlier->untold->first && wall <= earlier->untold->last);
}

bool RungMoments::Rang(AlarmEventArray::Id id, std::int64_t wall) const
{
    if (RangEarlier(id, wall))
        return true;
    const std::vector<std::int64_t>& moments = MomentsOf(id);
    return std::binary_search(moments.begin(), moments.end(), wall);
}

const std::vector<std::int64_t>& RungMoments::MomentsOf(AlarmEventArray::Id id) const
{
    const auto found = rung.find(id);
    return found == rung.end() ? kNone : found->second;
}

bool RungMoments::Claim(AlarmEventArray::Id id, std::int64_t wall)
{
    if (RangEarlier(id, wall))
        return false;
    auto [found, added] = rung.try_emplace(id);
    std::vector<std::int64_t>& moments = found->second;
    // Room for the few days kept and those claimed before a sweep, from the start: the memory a
    // daily alarm takes does not creep up over the years.
    if (added)
        moments.reserve(kMomentsPerAlarm);
    // Mostly appended: the moments of one alarm come in the clock's order.
    const auto at = std::lower_bound(moments.begin(), moments.end(), wall);
    if (at != moments.end() && *at == wall)
        return false;
    moments.insert(at, wall);
    ++kept;
    ++claimsSinceSweep;
    return true;
}

void RungMoments::SetEarlierRun(
    AlarmEventArray::Id firstId, AlarmEventArray::Id lastId, std::int64_t through, std::optional<WallRange> untold)
{
    earlier = EarlierRun { firstId, lastId, through, untold };
}

void RungMoments::Forget(std::int64_t nowWall)
{
    // Whenever as many moments were claimed since the last sweep as are kept (so each claim pays for
    // a constant share of it), or the clock moved further than is kept.
    const bool moved = nowWall - sweptAt > kKeepSeconds || sweptAt - nowWall > kKeepSeconds;
    if (claimsSinceSweep < std::max(kept, kMinClaimsPerSweep) && !(moved && kept > 0))
        return;
    claimsSinceSweep = 0;
    sweptAt = nowWall;
    kept = 0;
    for (auto it = rung.begin(); it != rung.end();) {
        std::vector<std::int64_t>& moments = it->second;
        std::erase_if(moments,
            [nowWall](std::int64_t wall) { return wall < nowWall - kKeepSeconds || wall > nowWall + kKeepSeconds; });
        if (moments.empty()) {
            it = rung.erase(it);
            continue;
        }
        kept += moments.size();
        ++it;
    }
}
