#include "engine/DueRule.h"

#include <QHash>
#include <algorithm>

bool WeekdayCodeAdmits(std::int32_t weekdayCode, int weekday)
{
    if (weekdayCode >= 1 && weekdayCode <= 7)
        return weekday == weekdayCode;
    if (weekdayCode == 8)
        return weekday >= 2 && weekday <= 6;
    if (weekdayCode == 9)
        return weekday == 1 || weekday == 7;
    return false;
}

bool PassesDateTest(const AlarmEvent& event, const QByteArray& clockDate, int weekday)
{
    if (event.repeatCode == kRepeatOnce)
        return event.dateText == clockDate;
    if (event.repeatCode >= 0)
        return WeekdayCodeAdmits(event.weekdayCode, weekday);
    return true;
}

bool DueAt(const AlarmEvent& event, const ClockTexts& clockTexts, int weekday)
{
    // The time text first: it rules out nearly every alarm on nearly every tick.
    return event.timeText == clockTexts.time && PassesDateTest(event, clockTexts.date, weekday);
}

bool DueAt(const AlarmEvent& event, const ClockMoment& moment)
{
    return DueAt(event, moment.texts, moment.weekday);
}

std::vector<DueAlarm> FindDueAlarms(const AlarmEventArray& events, const std::vector<ClockMoment>& moments)
{
    std::vector<DueAlarm> due;
    const std::int32_t count = events.Count();
    if (moments.size() == 1) {
        for (std::int32_t i = 0; i < count; ++i) {
            if (DueAt(events.Ref(i), moments.front()))
                due.push_back({ 0, events.IdAt(i) });
        }
        return due;
    }
    if (moments.empty())
        return due;
    // Several moments (a late tick, a skipped hour): one pass, finding each alarm's moments by its time.
    QHash<QByteArray, std::vector<std::size_t>> momentsByTime;
    for (std::size_t m = 0; m < moments.size(); ++m)
        momentsByTime[moments[m].texts.time].push_back(m);
    for (std::int32_t i = 0; i < count; ++i) {
        const AlarmEvent& event = events.Ref(i);
        const auto found = momentsByTime.constFind(event.timeText);
        if (found == momentsByTime.cend())
            continue;
        for (const std::size_t m : *found) {
            if (PassesDateTest(event, moments[m].texts.date, moments[m].weekday))
                due.push_back({ m, events.IdAt(i) });
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DueAlarm& a, const DueAlarm& b) { return a.moment < b.moment; });
    return due;
}
