// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RungMoments.h"

#include <algorithm>

namespace {
// Remembers per alarm the moments it rang for, keyed by date and time text without the weekday.
// Claim records a moment; Rang just looks one up.
QByteArray KeyOf(const ClockMoment& moment)
{
    return moment.texts.date + ' ' + moment.texts.time;
}
}

bool RungMoments::Rang(AlarmEventArray::Id id, const ClockMoment& moment) const
{
    // Looked up with find because rung[id] would add an empty entry and make RangAny true.
    const auto found = rung.find(id);
    if (found == rung.end())
        return false;
    const QByteArray key = KeyOf(moment);
    return std::find(found->second.begin(), found->second.end(), key) != found->second.end();
}

bool RungMoments::Claim(AlarmEventArray::Id id, const ClockMoment& moment)
{
    const QByteArray key = KeyOf(moment);
    std::vector<QByteArray>& moments = rung[id];
    if (std::find(moments.begin(), moments.end(), key) != moments.end())
        return false;
    moments.push_back(key);
    return true;
}
