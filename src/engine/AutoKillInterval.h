// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Timer 3's interval for an alarm's killMinutes. Alarm files can carry any number: a product beyond a
// timer's range, or a negative one (which a timer's unsigned interval would read as huge), waits the
// longest interval a timer holds instead of overflowing.
int AutoKillIntervalMs(std::int32_t killMinutes);
