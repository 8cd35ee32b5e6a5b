// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

// The machine's own clocks: the wall clock, CLOCK_MONOTONIC and CLOCK_BOOTTIME.
class SystemClock final : public IClock {
public:
    std::int64_t NowMs() const override;
    std::int64_t MonotonicMs() const override;
    std::int64_t BootTimeMs() const override;
};
