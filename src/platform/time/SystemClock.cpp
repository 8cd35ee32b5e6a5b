// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {
std::int64_t ReadMs(clockid_t id)
{
    timespec now {};
    clock_gettime(id, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}

std::time_t IClock::NowSeconds() const
{
    const std::int64_t ms = NowMs();
    // Floor division, so times before the epoch still fall in the right second.
    return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

std::tm IClock::LocalTime(std::time_t seconds)
{
    std::tm local {};
    localtime_r(&seconds, &local);
    return local;
}

void IClock::ReadZone()
{
    tzset();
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
