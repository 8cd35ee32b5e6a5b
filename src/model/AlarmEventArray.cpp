#include "model/AlarmEventArray.h"

std::int32_t AlarmEventArray::Append(const AlarmEvent& event)
{
    items.push_back(event);
    return Count() - 1;
}

void AlarmEventArray::SetAt(std::int32_t index, const AlarmEvent& event)
{
    items.at(static_cast<std::size_t>(index)) = event;
}

void AlarmEventArray::RemoveAt(std::int32_t index)
{
    items.erase(items.begin() + index);
}

void AlarmEventArray::RemoveAll()
{
    items.clear();
}
