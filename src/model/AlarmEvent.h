// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>

// One alarm as the user set it up. Texts are 8-bit byte strings, kept exactly as typed or read.
struct AlarmEvent {
    QByteArray message;
    QByteArray soundFile;
    QByteArray dateText;
    QByteArray timeText;
    std::int32_t weekdayCode = 0;
    std::int32_t repeatCode = 0;
    std::int32_t autoKill = 0;
    std::int32_t autoAlert = 0;
    std::int32_t killMinutes = 0;
    bool extraFlag = false;

    friend bool operator==(const AlarmEvent&, const AlarmEvent&) = default;
};

// Repeat codes other than the weekly indices 0..8.
constexpr std::int32_t kRepeatDaily = -2;
constexpr std::int32_t kRepeatOnce = -1;
