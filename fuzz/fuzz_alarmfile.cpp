// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmTables.h"
#include "storage/AlarmFile.h"

#include <cstdint>
#include <cstdlib>

namespace {
AlarmEventArray ToArray(const std::vector<AlarmEvent>& events)
{
    AlarmEventArray array;
    for (const AlarmEvent& event : events)
        array.Append(event);
    return array;
}
}

// Any bytes load without a crash or a sanitizer report, into a bounded number of alarms, and what
// they load to survives a save and a second load unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<AlarmEvent> events = ReadAlarmFile(bytes);
    // Each record that starts before the end of the file takes at least one of its bytes.
    if (events.size() > size + kMaxBlankAlarmsPastEnd)
        std::abort();
    for (const AlarmEvent& event : events) {
        if (event.weekdayCode != WeekdayCodeFor(event.repeatCode))
            std::abort();
    }
    const QByteArray saved = WriteAlarmFile(ToArray(events));
    const std::vector<AlarmEvent> reread = ReadAlarmFile(saved);
    if (reread != events)
        std::abort();
    if (WriteAlarmFile(ToArray(reread)) != saved)
        std::abort();
    return 0;
}
