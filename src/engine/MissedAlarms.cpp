// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MissedAlarms.h"

#include "engine/DueRule.h"
#include "engine/SecondsToExamine.h"
#include "model/ByteText.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace {
// Works out from the alarms' rules which moments of a span of wall seconds they were due at, and
// words the result for a notice and the log. A moment is split into a day number counted from 1970
// and a second of the day, so a long gap costs day arithmetic instead of a walk through its
// seconds. FindMissedAlarms clamps the ranges, finds each alarm's days in them, takes off those it
// already rang for and adds up what is left. DueWallsIn lists the moments one by one and does not
// ask what rang.
constexpr std::int64_t kDaySeconds = 86400;

// Floor division by a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division rounds towards zero, which would put moments before 1970 on the wrong day: -1 /
    // 86400 is 0 with remainder -1, and the correction makes it day -1.
    return a / b - (a % b < 0 ? 1 : 0);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives 0 to 99, or -1 when either character is no digit; the callers' lower bounds then refuse
// the -1. The caller must have checked that the text reaches at + 1.
int TwoDigits(const QByteArray& text, qsizetype at)
{
    if (!IsDigit(text[at]) || !IsDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// 1 = Sunday ... 7 = Saturday.
int WeekdayOfDay(std::int64_t day)
{
    const std::chrono::sys_days date { std::chrono::days { day } };
    // c_encoding counts from 0 = Sunday. Day 0, a Thursday, gives 4 and so becomes 5.
    return static_cast<int>(std::chrono::weekday(date).c_encoding()) + 1;
}

// Whether a repeating alarm falls due on a day, by the tick's own date test (which needs the date
// text only for a one-date alarm).
bool DueOnDay(const AlarmEvent& event, std::int64_t day)
{
    return PassesDateTest(event, QByteArray(), WeekdayOfDay(day));
}

// The due days of one range, or the sum over several. The functions below return nullopt instead
// of a count of 0, so a returned latestDay is a real due day.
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
    // Whole weeks are multiplied and just the remaining days, six at most, are tested. With code 8
    // and ten days from a Saturday, one week gives 5, then Saturday, Sunday and Monday add 1,
    // making 6.
    found.count = days / 7 * perWeek;
    for (std::int64_t day = firstDay + days / 7 * 7; day <= lastDay; ++day)
        found.count += WeekdayCodeAdmits(weekdayCode, WeekdayOfDay(day)) ? 1 : 0;
    // A short range may hold no admitted day, such as a weekend under code 8. The backward walk
    // below has no lower bound and relies on this exit; past it, the walk ends within seven days.
    if (found.count == 0)
        return std::nullopt;
    for (std::int64_t day = lastDay;; --day) {
        if (WeekdayCodeAdmits(weekdayCode, WeekdayOfDay(day))) {
            found.latestDay = day;
            return found;
        }
    }
}

// A repeating alarm's days from firstDay to lastDay, less the moments it already rang or was told
// for (a few days' worth at most, so this stays cheap).
std::optional<Found> DaysNotRung(const AlarmEvent& event, std::int64_t secondOfDay, std::int64_t firstDay,
    std::int64_t lastDay, const std::vector<std::int64_t>& rung)
{
    // One-time alarms are handled by the caller. Here a repeatCode of 0 or more follows the
    // weekday code, and a negative one counts every day.
    std::optional<Found> found = event.repeatCode >= 0 ? AdmittedDays(event.weekdayCode, firstDay, lastDay)
                                                       : std::optional(Found { lastDay, lastDay - firstDay + 1 });
    if (!found || rung.empty())
        return found;
    auto rangFor = [&](std::int64_t day) {
        // The search needs the moments in ascending order, which RungMoments::Claim keeps.
        return std::binary_search(rung.begin(), rung.end(), day * kDaySeconds + secondOfDay);
    };
    for (const std::int64_t wall : rung) {
        const std::int64_t day = FloorDiv(wall - secondOfDay, kDaySeconds);
        // A claimed moment may belong to another time of day or lie outside the range, and taking
        // it off would then lower the count for a day never counted. With secondOfDay 13600, wall
        // 100000 is day 1 exactly; with 13000, day 1 gives 99400, so it is skipped.
        if (day * kDaySeconds + secondOfDay == wall && day >= firstDay && day <= lastDay && DueOnDay(event, day))
            --found->count;
    }
    if (found->count <= 0)
        return std::nullopt;
    // The count above 0 proves that a due day not yet rung for remains in the range, so this walk
    // ends; it must stay behind that check.
    while (rangFor(found->latestDay) || !DueOnDay(event, found->latestDay))
        --found->latestDay;
    return found;
}

// The first and last day whose moment at this second of the day lies in the range.
std::pair<std::int64_t, std::int64_t> DaysIn(std::int64_t firstWall, std::int64_t lastWall, std::int64_t secondOfDay)
{
    // The first day rounds up and the last rounds down. For noon (43200) and the range 100000 to
    // 180000 both are day 1, whose noon is 129600. From 130000 the first day becomes 2 and the
    // last stays 1, which callers read as no day.
    return { FloorDiv(firstWall - secondOfDay + kDaySeconds - 1, kDaySeconds),
        FloorDiv(lastWall - secondOfDay, kDaySeconds) };
}
}

std::optional<std::int64_t> SecondOfDayOf(const QByteArray& timeText)
{
    // The length is tested first because the other tests index up to position 10.
    if (timeText.size() != 11 || timeText[2] != ':' || timeText[5] != ':' || timeText[8] != ' ' || timeText[10] != 'M'
        || (timeText[9] != 'A' && timeText[9] != 'P'))
        return std::nullopt;
    const int hour = TwoDigits(timeText, 0);
    const int minute = TwoDigits(timeText, 3);
    const int second = TwoDigits(timeText, 6);
    if (hour < 1 || hour > 12 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Hour 12 counts as 0 before the half day is added: 12:05:00 AM gives 300 and 12:05:00 PM
    // gives 43500.
    const int hourOfDay = hour % 12 + (timeText[9] == 'P' ? 12 : 0);
    return hourOfDay * 3600 + minute * 60 + second;
}

std::optional<std::int64_t> DayOf(const QByteArray& dateText)
{
    // mm/dd/ and the year as plain decimal, without a leading zero.
    if (dateText.size() < 7 || dateText.size() > 12 || dateText[2] != '/' || dateText[5] != '/' || dateText[6] == '0')
        return std::nullopt;
    const int month = TwoDigits(dateText, 0);
    const int day = TwoDigits(dateText, 3);
    int year = 0;
    for (qsizetype i = 6; i < dateText.size(); ++i) {
        if (!IsDigit(dateText[i]))
            return std::nullopt;
        // The length check leaves at most six digits, so year cannot overflow before it is
        // compared with 9999.
        year = year * 10 + (dateText[i] - '0');
    }
    // This comes before the casts below, which would turn a -1 into a huge unsigned number.
    if (month < 1 || day < 1 || year > 9999)
        return std::nullopt;
    const std::chrono::year_month_day date { std::chrono::year { year },
        std::chrono::month { static_cast<unsigned>(month) }, std::chrono::day { static_cast<unsigned>(day) } };
    // Refuses days the month does not have, such as 02/30, or 02/29 outside a leap year.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date).time_since_epoch().count();
}

std::vector<MissedAlarm> FindMissedAlarms(
    const AlarmEventArray& events, std::int64_t firstWall, std::int64_t lastWall, const RungMoments* rung)
{
    return FindMissedAlarms(events, std::vector<WallRange> { { firstWall, lastWall } }, rung);
}

std::vector<MissedAlarm> FindMissedAlarms(
    const AlarmEventArray& events, const std::vector<WallRange>& ranges, const RungMoments* rung)
{
    std::vector<WallRange> clamped;
    for (const WallRange& range : ranges) {
        const WallRange within { ClampToClock(range.first), ClampToClock(range.last) };
        if (!within.Empty())
            clamped.push_back(within);
    }
    std::vector<MissedAlarm> missed;
    if (clamped.empty())
        return missed;
    // Gives the choice below a lasting vector to refer to; a temporary there would make it copy
    // the moments for each alarm.
    static const std::vector<std::int64_t> kNone;
    for (std::int32_t index = 0; index < events.Count(); ++index) {
        const AlarmEvent& event = events.Ref(index);
        const std::optional<std::int64_t> secondOfDay = SecondOfDayOf(event.timeText);
        if (!secondOfDay)
            continue;
        const AlarmEventArray::Id id = events.IdAt(index);
        const bool once = event.repeatCode == kRepeatOnce;
        // A one-time alarm's date as a day number; one whose date is no date falls due never.
        std::int64_t onceDay = 0;
        // Day 0 is a real date, 01/01/1970, so a separate flag has to tell it from no date.
        bool dated = false;
        if (once) {
            if (const std::optional<std::int64_t> day = DayOf(event.dateText)) {
                onceDay = *day;
                dated = true;
            }
        }
        std::optional<Found> total;
        for (const WallRange& range : clamped) {
            std::optional<Found> found;
            if (once) {
                const std::int64_t wall = onceDay * kDaySeconds + *secondOfDay;
                if (dated && wall >= range.first && wall <= range.last && !(rung && rung->Rang(id, wall)))
                    found = Found { onceDay, 1 };
            } else {
                const auto [firstDay, lastDay] = DaysIn(range.first, range.last, *secondOfDay);
                if (firstDay <= lastDay)
                    found = DaysNotRung(event, *secondOfDay, firstDay, lastDay, rung ? rung->MomentsOf(id) : kNone);
            }
            if (!found)
                continue;
            // Starts from this range's day, not from 0, because days before 1970 are negative and
            // would lose to 0 in the max below.
            if (!total)
                total = Found { found->latestDay, 0 };
            total->latestDay = std::max(total->latestDay, found->latestDay);
            // A day lying in two ranges would be counted twice, hence the rule that they do not
            // overlap.
            total->count += found->count;
        }
        if (!total)
            continue;
        MissedAlarm alarm;
        alarm.id = id;
        // The index holds for the list as it is now; after a change the alarm is found again by
        // its id.
        alarm.index = index;
        alarm.message = event.message;
        alarm.once = once;
        alarm.latestWall = total->latestDay * kDaySeconds + *secondOfDay;
        alarm.count = total->count;
        missed.push_back(std::move(alarm));
    }
    // In list order where the latest moments are the same.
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

std::vector<std::int64_t> DueWallsIn(const AlarmEvent& event, std::int64_t firstWall, std::int64_t lastWall)
{
    std::vector<std::int64_t> walls;
    const std::optional<std::int64_t> secondOfDay = SecondOfDayOf(event.timeText);
    firstWall = ClampToClock(firstWall);
    lastWall = ClampToClock(lastWall);
    // Compared after clamping, so a reversed range ends here with an empty list.
    if (!secondOfDay || lastWall < firstWall)
        return walls;
    // DueOnDay carries no date text, so a one-time alarm has to be settled here by its own date.
    if (event.repeatCode == kRepeatOnce) {
        const std::optional<std::int64_t> day = DayOf(event.dateText);
        const std::int64_t wall = day ? *day * kDaySeconds + *secondOfDay : 0;
        if (day && wall >= firstWall && wall <= lastWall)
            walls.push_back(wall);
        return walls;
    }
    const auto [firstDay, lastDay] = DaysIn(firstWall, lastWall, *secondOfDay);
    for (std::int64_t day = firstDay; day <= lastDay; ++day) {
        if (DueOnDay(event, day))
            walls.push_back(day * kDaySeconds + *secondOfDay);
    }
    return walls;
}

QString MissedAlarmsText(const QString& heading, const std::vector<MissedAlarm>& missed, int maxLines)
{
    QString text = heading;
    // A negative maxLines becomes 0 before the cast; otherwise it would turn into a huge number
    // and show the whole list.
    const std::size_t shown = std::min(missed.size(), static_cast<std::size_t>(std::max(maxLines, 0)));
    for (std::size_t i = 0; i < shown; ++i) {
        const MissedAlarm& alarm = missed[i];
        QString message = TextPrefixFromBytes(alarm.message, 200);
        // The pair is replaced first, so a Windows line break becomes one space and leaves no
        // stray carriage return. Each alarm thus keeps to its own line.
        message.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("\n%1 at %2: %3")
                    .arg(QString::fromLatin1(alarm.latest.texts.date), QString::fromLatin1(alarm.latest.texts.time),
                        message);
        if (alarm.count > 1)
            text += QStringLiteral(" (%1 times)").arg(alarm.count);
    }
    // With 12 alarms and maxLines 10 this adds "and 2 more". In the order FindMissedAlarms
    // returns, those left out are the ones missed most recently.
    if (missed.size() > shown)
        text += QStringLiteral("\nand %1 more").arg(missed.size() - shown);
    return text;
}

QByteArray MissedLogMessage(const MissedAlarm& missed)
{
    const QByteArray mark = missed.count > 1 ? "Missed " + QByteArray::number(missed.count) + " times:" : "Missed:";
    // An empty message leaves the mark alone, without a trailing space.
    return missed.message.isEmpty() ? mark : mark + ' ' + missed.message;
}
