#include "model/AlarmEventArray.h"

#include <algorithm>
#include <atomic>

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
