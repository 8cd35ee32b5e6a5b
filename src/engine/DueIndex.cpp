// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueIndex.h"

#include "engine/DueRule.h"
#include "model/HeapTrim.h"

#include <QHashFunctions>
#include <algorithm>

namespace {
// Past this many entries, the storage an index frees is worth handing back to the system.
constexpr std::size_t kTrimAfterEntries = 10000;

std::uint32_t TimeHash(const QByteArray& text)
{
    return static_cast<std::uint32_t>(qHash(text));
}
}

std::vector<DueAlarm> DueIndex::FindDue(const AlarmEventArray& events, const std::vector<ClockMoment>& moments)
{
    if (!built || builtFor != events.CurrentRevision())
        Rebuild(events);
    std::vector<DueAlarm> due;
    for (std::size_t m = 0; m < moments.size(); ++m) {
        const std::pair<std::uint32_t, std::int32_t> first { TimeHash(moments[m].texts.time), 0 };
        for (auto it = std::lower_bound(byTime.begin(), byTime.end(), first);
             it != byTime.end() && it->first == first.first; ++it) {
            if (DueAt(events.Ref(it->second), moments[m]))
                due.push_back({ m, events.IdAt(it->second) });
        }
    }
    return due;
}

void DueIndex::Rebuild(const AlarmEventArray& events)
{
    // A list that shrank (New, Clear, Open of a shorter file) gives back the larger one's storage.
    if (byTime.capacity() > 2 * static_cast<std::size_t>(events.Count())) {
        const bool large = byTime.capacity() >= kTrimAfterEntries;
        decltype(byTime)().swap(byTime);
        // The list's own storage went back when it shrank; this comes a tick later.
        if (large)
            TrimHeap();
    }
    byTime.clear();
    byTime.reserve(static_cast<std::size_t>(events.Count()));
    for (std::int32_t i = 0; i < events.Count(); ++i)
        byTime.emplace_back(TimeHash(events.Ref(i).timeText), i);
    std::sort(byTime.begin(), byTime.end());
    built = true;
    builtFor = events.CurrentRevision();
}
