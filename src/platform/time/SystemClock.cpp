// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/SystemClock.h"

#include <chrono>
#include <ctime>

namespace {
// Gives whole milliseconds, the nanoseconds cut down rather than rounded: 2 s and 1,999,999 ns
// give 2001. The seconds are widened before the multiplication, so a 32-bit time_t cannot overflow
// there.
std::int64_t ReadMs(clockid_t id)
{
    timespec now {};
    clock_gettime(id, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}

std::int64_t SystemClock::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::MonotonicMs() const
{
    return ReadMs(CLOCK_MONOTONIC);
}

std::int64_t SystemClock::BootTimeMs() const
{
    return ReadMs(CLOCK_BOOTTIME);
}
