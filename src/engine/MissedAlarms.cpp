// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MissedAlarms.h"

#include "engine/DueRule.h"
#include "engine/SecondsToExamine.h"
#include "model/ByteText.h"

#include <algorithm>
#include <unordered_map>

namespace {
// Works out by arithmetic which alarms fell due in a stretch of wall seconds, then words the
// results for a notice and a log entry. FindMissedAlarms parses an alarm's texts into a day number
// and a second of the day, so that day * 86400 + second can be compared with the range. One-time
// alarms are tested directly, while repeating ones get a range of days that is counted by rule or,
// once the alarm has rung, walked day by day. An alarm whose time text does not parse is left out.
constexpr std::int64_t kDaySeconds = 86400;

// C++ division truncates toward zero; this rounds down, so that second -1 belongs to day -1 and
// not to day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for non-digits, which the callers' range tests refuse; the text must reach at least to
// at + 1.
int TwoDigits(const QByteArray& text, qsizetype at)
{
    if (!IsDigit(text[at]) || !IsDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Days from 01/01/1970 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // Counting the year from March puts the leap day last, so January and February belong to the
    // year before. For 01/01/1970 that gives year 1969, era 4, yearOfEra 369, dayOfYear 306 and
    // dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 1 = Sunday ... 7 = Saturday; 01/01/1970 was a Thursday.
int WeekdayOfDay(std::int64_t day)
{
    // Adding 7 keeps days before 1970 in range: day 0 gives 5, and day -5, where C++ leaves a
    // remainder of -1, gives 7.
    return static_cast<int>(((day + 4) % 7 + 7) % 7) + 1;
}

struct Found {
    std::int64_t latestDay = 0;
    std::int64_t count = 0;
};

// The days from firstDay to lastDay whose weekday the rule admits, counted by whole weeks.
std::optional<Found> AdmittedDays(std::int32_t weekdayCode, std::int64_t firstDay, std::int64_t lastDay)
{
    int perWeek = 0;
    for (int weekday = 1; weekday <= 7; ++weekday)
        perWeek += WeekdayCodeAdmits(weekdayCode, weekday) ? 1 : 0;
    if (perWeek == 0)
        return std::nullopt;
    const std::int64_t days = lastDay - firstDay + 1;
    Found found;
    // Seven consecutive days hold exactly perWeek admitted ones, so just the remainder is walked:
    // ten days under code 8 count 5, then the last three are tested.
    found.count = days / 7 * perWeek;
    for (std::int64_t day = firstDay + days / 7 * 7; day <= lastDay; ++day)
        found.count += WeekdayCodeAdmits(weekdayCode, WeekdayOfDay(day)) ? 1 : 0;
    if (found.count == 0)
        return std::nullopt;
    // No lower bound is needed: count is above zero, so an admitted day lies in the range and the
    // walk stops there.
    for (std::int64_t day = lastDay;; --day) {
        if (WeekdayCodeAdmits(weekdayCode, WeekdayOfDay(day))) {
            found.latestDay = day;
            return found;
        }
    }
}

// An alarm that rang for some moment in this run: its days are walked one by one, leaving out those.
std::optional<Found> DaysNotRung(const AlarmEvent& event, AlarmEventArray::Id id, std::int64_t secondOfDay,
    std::int64_t firstDay, std::int64_t lastDay, const RungMoments& rung)
{
    Found found;
    for (std::int64_t day = lastDay; day >= firstDay; --day) {
        // A negative repeatCode skips the weekday rule, as in PassesDateTest.
        if (event.repeatCode >= 0 && !WeekdayCodeAdmits(event.weekdayCode, WeekdayOfDay(day)))
            continue;
        if (rung.Rang(id, MomentAtWallSeconds(day * kDaySeconds + secondOfDay)))
            continue;
        if (found.count++ == 0)
            found.latestDay = day;
    }
    return found.count == 0 ? std::nullopt : std::optional<Found>(found);
}
}

std::optional<std::int64_t> SecondOfDayOf(const QByteArray& timeText)
{
    if (timeText.size() != 11 || timeText[2] != ':' || timeText[5] != ':' || timeText[8] != ' ' || timeText[10] != 'M'
        || (timeText[9] != 'A' && timeText[9] != 'P'))
        return std::nullopt;
    const int hour = TwoDigits(timeText, 0);
    const int minute = TwoDigits(timeText, 3);
    const int second = TwoDigits(timeText, 6);
    if (hour < 1 || hour > 12 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // hour % 12 turns 12 into 0 before the PM half is added: 12:30:00 AM gives 1800 and 12:30:00
    // PM gives 45000.
    const int hourOfDay = hour % 12 + (timeText[9] == 'P' ? 12 : 0);
    return hourOfDay * 3600 + minute * 60 + second;
}

std::optional<std::int64_t> DayOf(const QByteArray& dateText)
{
    // mm/dd/ and the year as plain decimal; more than six digits lie beyond what the clock shows.
    if (dateText.size() < 7 || dateText.size() > 12 || dateText[2] != '/' || dateText[5] != '/' || dateText[6] == '0')
        return std::nullopt;
    const int month = TwoDigits(dateText, 0);
    const int day = TwoDigits(dateText, 3);
    std::int64_t year = 0;
    for (qsizetype i = 6; i < dateText.size(); ++i) {
        if (!IsDigit(dateText[i]))
            return std::nullopt;
        year = year * 10 + (dateText[i] - '0');
    }
    // The month is tested before DaysInMonth, which indexes its table with month - 1.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return DaysFromCivil(year, month, day);
}

std::vector<MissedAlarm> FindMissedAlarms(
    const AlarmEventArray& events, std::int64_t firstWall, std::int64_t lastWall, const RungMoments* rung)
{
    std::vector<MissedAlarm> missed;
    if (lastWall < firstWall)
        return missed;
    for (std::int32_t index = 0; index < events.Count(); ++index) {
        const AlarmEvent& event = events.Ref(index);
        const std::optional<std::int64_t> secondOfDay = SecondOfDayOf(event.timeText);
        if (!secondOfDay)
            continue;
        const AlarmEventArray::Id id = events.IdAt(index);
        std::optional<Found> found;
        if (event.repeatCode == kRepeatOnce) {
            const std::optional<std::int64_t> day = DayOf(event.dateText);
            const std::int64_t wall = day ? *day * kDaySeconds + *secondOfDay : 0;
            // Rang compares just the two texts, so weekday 0 serves as a filler here.
            if (day && wall >= firstWall && wall <= lastWall
                && !(rung && rung->RangAny(id) && rung->Rang(id, { { event.dateText, event.timeText }, 0 })))
                found = Found { *day, 1 };
        } else {
            // The days whose moment at this time lies in the range.
            const std::int64_t firstDay = FloorDiv(firstWall - *secondOfDay + kDaySeconds - 1, kDaySeconds);
            // Rounding firstDay up and lastDay down keeps both moments inside the range: for
            // 08:00:00 AM (28800) and wall seconds 100000 to 200000, both come out as day 1, at
            // 115200.
            const std::int64_t lastDay = FloorDiv(lastWall - *secondOfDay, kDaySeconds);
            if (firstDay > lastDay)
                continue;
            // Whole-week counting cannot leave out moments already rung, so an alarm with any
            // record takes the day-by-day walk.
            if (rung && rung->RangAny(id))
                found = DaysNotRung(event, id, *secondOfDay, firstDay, lastDay, *rung);
            else if (event.repeatCode >= 0)
                found = AdmittedDays(event.weekdayCode, firstDay, lastDay);
            else
                found = Found { lastDay, lastDay - firstDay + 1 };
        }
        if (!found)
            continue;
        MissedAlarm alarm;
        alarm.id = id;
        alarm.index = index;
        alarm.message = event.message;
        alarm.once = event.repeatCode == kRepeatOnce;
        alarm.latestWall = found->latestDay * kDaySeconds + *secondOfDay;
        alarm.count = found->count;
        missed.push_back(std::move(alarm));
    }
    std::stable_sort(missed.begin(), missed.end(),
        [](const MissedAlarm& a, const MissedAlarm& b) { return a.latestWall < b.latestWall; });
    // Alarms share their times: each moment's texts are made once.
    std::unordered_map<std::int64_t, ClockMoment> moments;
    for (MissedAlarm& alarm : missed) {
        auto [it, added] = moments.try_emplace(alarm.latestWall);
        if (added)
            it->second = MomentAtWallSeconds(alarm.latestWall);
        alarm.latest = it->second;
    }
    return missed;
}

QString MissedAlarmsText(const QString& heading, const std::vector<MissedAlarm>& missed, int maxLines)
{
    QString text = heading;
    // A negative maxLines is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    const std::size_t shown = std::min(missed.size(), static_cast<std::size_t>(std::max(maxLines, 0)));
    for (std::size_t i = 0; i < shown; ++i) {
        const MissedAlarm& alarm = missed[i];
        QString message = TextPrefixFromBytes(alarm.message, 200);
        // CRLF goes first, so that it leaves one space rather than a stray carriage return and a
        // space.
        message.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // One arg call fills the three places together, so a %1 inside a message stays as typed.
        text += QStringLiteral("\n%1 at %2: %3")
                    .arg(QString::fromLatin1(alarm.latest.texts.date), QString::fromLatin1(alarm.latest.texts.time),
                        message);
        if (alarm.count > 1)
            text += QStringLiteral(" (%1 times)").arg(alarm.count);
    }
    if (missed.size() > shown)
        text += QStringLiteral("\nand %1 more").arg(missed.size() - shown);
    return text;
}

QByteArray MissedLogMessage(const MissedAlarm& missed)
{
    const QByteArray mark = missed.count > 1 ? "Missed " + QByteArray::number(missed.count) + " times:" : "Missed:";
    return missed.message.isEmpty() ? mark : mark + ' ' + missed.message;
}
