// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ClockTexts.h"
#include "engine/RungMoments.h"
#include "model/AlarmEventArray.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// An alarm that fell due while nobody watched: the latest moment it was due at and how many times.
struct MissedAlarm {
    AlarmEventArray::Id id = 0;
    std::int32_t index = 0;
    QByteArray message;
    bool once = false;
    ClockMoment latest;
    std::int64_t latestWall = 0;
    std::int64_t count = 0;
};

// The alarms due at a local moment from firstWall to lastWall (wall seconds as SecondsToExamine counts
// them, both included, within the clock's range), found from their rules, not second by second: a
// one-time alarm when its date and time lie in the range, a daily alarm on each day of it, a weekly
// alarm on each day its rule admits. A moment a spring change skips counts as shown, one autumn
// repeats counts once, and a moment the alarm already rang for or was told for (`rung`, may be null)
// is not missed. Ordered by the latest moment, then as listed.
std::vector<MissedAlarm> FindMissedAlarms(
    const AlarmEventArray& events, std::int64_t firstWall, std::int64_t lastWall, const RungMoments* rung);

// The same over several ranges at once (not overlapping): one entry an alarm, its counts added up.
std::vector<MissedAlarm> FindMissedAlarms(
    const AlarmEventArray& events, const std::vector<WallRange>& ranges, const RungMoments* rung);

// The moments from firstWall to lastWall at which an alarm is due, oldest first: for short ranges
// (one step a day), such as the last days of a gap whose told moments count as rung.
std::vector<std::int64_t> DueWallsIn(const AlarmEvent& event, std::int64_t firstWall, std::int64_t lastWall);

// The second of the day a time text in the clock's form stands for, or nullopt for any other text
// (which the clock never shows, so it is never due).
std::optional<std::int64_t> SecondOfDayOf(const QByteArray& timeText);
// The day, counted from 01/01/1970, of a date text in the clock's form (years 1 to 9999), or nullopt.
std::optional<std::int64_t> DayOf(const QByteArray& dateText);

// The notice: the heading, then one line per alarm (its latest due date and time and its message),
// a list longer than maxLines ending with "and N more".
QString MissedAlarmsText(const QString& heading, const std::vector<MissedAlarm>& missed, int maxLines);
// The message of an alarm's log entry: "Missed: <message>", or "Missed 3 times: <message>".
QByteArray MissedLogMessage(const MissedAlarm& missed);
