// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEvent.h"
#include "model/AlarmEventArray.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The alarm file: a count line, then nine lines per alarm (dateText, timeText, message, soundFile,
// extraFlag, repeatCode, autoAlert, autoKill, killMinutes), every line ended by CR LF.

// A count larger than the records present adds one blank alarm per missing record. A damaged count
// (say 2147483647) would add billions of them, so at most this many are added past the end of the file.
inline constexpr std::int32_t kMaxBlankAlarmsPastEnd = 1000;

// The file's bytes for the alarms, in list order. A text cannot hold a line feed in this format: one
// is written as a blank.
QByteArray WriteAlarmFile(const AlarmEventArray& events);

// A digest of the file WriteAlarmFile would give for the alarms, without writing it: lists that would
// be written as the same bytes have the same digest, and different ones (all but certainly) not.
std::uint64_t AlarmFileDigest(const AlarmEventArray& events);

// The alarms a file holds, read leniently: LF or CR LF line ends, missing lines read empty, numbers
// read like atoi (clamped to 32 bits), texts byte for byte, weekdayCode rebuilt from repeatCode.
std::vector<AlarmEvent> ReadAlarmFile(QByteArrayView bytes);

// A number line as the reader takes it: leading blanks, an optional sign, digits; 0 without digits.
std::int32_t ReadAlarmFileNumber(QByteArrayView line);
