// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>

// Wall-clock time. Conversion to local time goes through the C library so that TZ and
// daylight-saving rules apply exactly as the rest of the system sees them.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since the epoch.
    virtual std::int64_t NowMs() const = 0;
    // Milliseconds that never jump when the wall clock is set and stand still while the machine is
    // suspended (CLOCK_MONOTONIC).
    virtual std::int64_t MonotonicMs() const = 0;
    // The same, but counting the time suspended as well (CLOCK_BOOTTIME).
    virtual std::int64_t BootTimeMs() const = 0;

    std::time_t NowSeconds() const;
    static std::tm LocalTime(std::time_t seconds);
    // Takes in the zone as the system has it now (TZ, or the zone file it names or defaults to),
    // which LocalTime alone never looks at again. Cheap: the file is read only when it changed.
    static void ReadZone();
};
