#pragma once

#include <cstdint>

// Timer 3's interval for an alarm's killMinutes. Alarm files can carry any number, so the product is
// kept within a timer's range instead of overflowing.
int AutoKillIntervalMs(std::int32_t killMinutes);
