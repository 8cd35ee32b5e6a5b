#include "model/AlarmEventArray.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

void AlarmEventArray::Changed()
{
    // One counter for all arrays, so that two different contents never share a revision.
    static std::atomic<Revision> lastRevision { 0 };
    revision = ++lastRevision;
}

std::int32_t AlarmEventArray::Append(const AlarmEvent& event)
{
    items.push_back({ event, nextId++ });
    Changed();
    return Count() - 1;
}

void AlarmEventArray::SetAt(std::int32_t index, const AlarmEvent& event)
{
    items.at(static_cast<std::size_t>(index)).event = event;
    Changed();
}

void AlarmEventArray::RemoveAt(std::int32_t index)
{
    items.erase(items.begin() + index);
    Changed();
}

void AlarmEventArray::RemoveIds(const std::vector<Id>& ids)
{
    const std::unordered_set<Id> gone(ids.begin(), ids.end());
    const auto kept
        = std::remove_if(items.begin(), items.end(), [&](const Slot& slot) { return gone.count(slot.id) > 0; });
    if (kept == items.end())
        return;
    items.erase(kept, items.end());
    Changed();
}

void AlarmEventArray::RemoveAll()
{
    items.clear();
    Changed();
}

std::int32_t AlarmEventArray::FirstIndexAfterId(Id id) const
{
    const auto it
        = std::upper_bound(items.begin(), items.end(), id, [](Id value, const Slot& slot) { return value < slot.id; });
    return static_cast<std::int32_t>(it - items.begin());
}

std::int32_t AlarmEventArray::IndexOfId(Id id) const
{
    const auto it
        = std::lower_bound(items.begin(), items.end(), id, [](const Slot& slot, Id value) { return slot.id < value; });
    if (it == items.end() || it->id != id)
        return -1;
    return static_cast<std::int32_t>(it - items.begin());
}
