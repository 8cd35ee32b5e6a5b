// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RungMoments.h"

#include <algorithm>

bool RungMoments::Claim(AlarmEventArray::Id id, const ClockMoment& moment)
{
    const QByteArray key = moment.texts.date + ' ' + moment.texts.time;
    std::vector<QByteArray>& moments = rung[id];
    if (std::find(moments.begin(), moments.end(), key) != moments.end())
        return false;
    moments.push_back(key);
    return true;
}
