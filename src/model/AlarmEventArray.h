#pragma once

#include "model/AlarmEvent.h"

#include <cstdint>
#include <vector>

// The ordered list of all alarms. Elements are stored and handed out by value.
class AlarmEventArray {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    AlarmEvent At(std::int32_t index) const { return items.at(static_cast<std::size_t>(index)); }
    std::int32_t Append(const AlarmEvent& event);
    void SetAt(std::int32_t index, const AlarmEvent& event);
    void RemoveAt(std::int32_t index);
    void RemoveAll();

    // Read-only view for the list model and the due check, which must not copy every alarm per tick.
    const AlarmEvent& Ref(std::int32_t index) const { return items[static_cast<std::size_t>(index)]; }
    void Reserve(std::int32_t count) { items.reserve(static_cast<std::size_t>(count)); }

private:
    std::vector<AlarmEvent> items;
};
