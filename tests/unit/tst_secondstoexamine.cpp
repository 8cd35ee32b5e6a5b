// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueRule.h"
#include "engine/MissedAlarms.h"
#include "engine/RungMoments.h"
#include "engine/SecondsToExamine.h"
#include "support/Fixtures.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {
using Fixtures::LocalSecond;

// The form in which the rows write moments. It carries no zone, so the two passes through a
// repeated autumn hour give equal texts.
QString Text(const ClockMoment& moment)
{
    return QString::fromLatin1(moment.texts.date + ' ' + moment.texts.time);
}

// All three clocks at a second (half a second in), as a machine that runs without a pause has them.
ClockReadings At(std::time_t second)
{
    // Since the three clocks move together, a jump made through this function looks to the chooser
    // like time that really passed, not like a clock set by hand. Simulate moves them apart.
    const std::int64_t ms = static_cast<std::int64_t>(second) * 1000 + 500;
    return { ms, ms, ms };
}

// Ticks at start + each offset; the moments examined by the ticks after the first.
QStringList Examined(std::time_t start, const QList<int>& offsets)
{
    // A new chooser for each call, so the first tick has nothing before it to catch up with.
    SecondsToExamine chooser;
    QStringList texts;
    bool first = true;
    for (const int offset : offsets) {
        const std::vector<ClockMoment> moments = chooser.OnTick(At(start + offset));
        // The first tick examines its own second; leaving that out makes the expected lists begin
        // with the second after `start`.
        if (std::exchange(first, false))
            continue;
        for (const ClockMoment& moment : moments)
            texts.push_back(Text(moment));
    }
    return texts;
}

// A daily alarm named for the rings it gives, placed before the tick `addedAt` (0: from the start).
struct PlacedAlarm {
    QByteArray name;
    QByteArray timeText;
    // Compared with the tick's number, not with a time of day: at 2700, ticks 0 to 2699 pass the
    // alarm over and tick 2700 is the first to consider it.
    int addedAt = 0;
};

// Ticks once a second from `start` in zone `zoneBefore`; before tick `switchAt` the zone becomes
// `zoneAfter` and the clock moves by `jump` seconds; `ticks` in all. Each ring as "name first" or
// "name second", by whether it came before or after the switch.
QStringList Rings(const char* zoneBefore, const char* zoneAfter, std::time_t start, int switchAt, int jump, int ticks,
    const QList<PlacedAlarm>& placed)
{
    // The zone belongs to the whole process, and tzset makes the C library take up the new value
    // before any local time is worked out.
    qputenv("TZ", zoneBefore);
    tzset();
    SecondsToExamine chooser;
    RungMoments rung;
    QStringList rings;
    for (int tick = 0; tick < ticks; ++tick) {
        if (tick == switchAt) {
            qputenv("TZ", zoneAfter);
            tzset();
        }
        // The jump stays in force from the switch on. With start at noon, switchAt 10 and jump
        // -600, tick 10 is 11:50:10 AM.
        const std::time_t now = start + tick + (tick >= switchAt ? jump : 0);
        for (const ClockMoment& moment : chooser.OnTick(At(now))) {
            for (int i = 0; i < placed.size(); ++i) {
                const PlacedAlarm& alarm = placed[i];
                if (tick < alarm.addedAt || !DueAt(Fixtures::Daily(alarm.timeText), moment))
                    continue;
                // Claim succeeds once for an alarm and wall second. When the clock shows 01:30:00
                // AM a second time, the wall second is the same and an alarm that rang the first
                // time stays silent. Ids are the list positions plus one.
                if (rung.Claim(static_cast<AlarmEventArray::Id>(i) + 1, moment.wall))
                    rings.push_back(QString::fromLatin1(alarm.name) + (tick < switchAt ? " first" : " second"));
            }
        }
    }
    // Puts back the zone that initTestCase chose, since later data functions work out their local
    // times in it.
    Fixtures::UseZoneWithDaylightSaving();
    return rings;
}

// Both ends are included: 0 to 4 gives five ticks.
QList<int> EverySecond(int from, int to)
{
    QList<int> offsets;
    for (int offset = from; offset <= to; ++offset)
        offsets.push_back(offset);
    return offsets;
}

// What happens to the machine just before a tick: the wall clock set by hand (the other two stand
// still), the process stopped (every clock goes on), a sleep (the monotonic clock stands still), a
// zone of another offset.
enum class Act { Set, Stop, Sleep, Zone };
// Steps with the same tick are applied in list order before that tick. `ms` is the amount by which
// clocks move and goes unused for a change of zone; `zone` is read for that act alone.
struct Step {
    int tick = 0;
    Act act = Act::Set;
    qint64 ms = 0;
    QByteArray zone;
};
using Cause = SecondsToExamine::Cause;

// A daily alarm at the local time of day of a wall second.
struct Daily {
    QByteArray name;
    // Local time counted in seconds as though it were UTC, so it names what the clock shows
    // whatever the zone. Only its time of day goes into the alarm.
    std::int64_t wall = 0;
};

// The words used in the expected logs. The switch has no default, so a compiler can point out a
// cause that was added without a name.
QString CauseName(Cause cause)
{
    switch (cause) {
    case Cause::Stopped:
        return QStringLiteral("stopped");
    case Cause::Asleep:
        return QStringLiteral("asleep");
    case Cause::SetForward:
        return QStringLiteral("set forward");
    case Cause::ZoneMovedEast:
        return QStringLiteral("zone moved east");
    case Cause::SinceLastRun:
        break;
    }
    return QStringLiteral("since the last run");
}

// Ticks once a second from `start`, as the window does: each gap handed out is told ("61 set
// forward: a, b", the alarms it names, their told moments then counting as rung), and each alarm due
// at a moment examined rings ("100 rang a") unless it rang or was told for it already.
QStringList Simulate(
    const QByteArray& zone, std::time_t start, const QList<Step>& steps, int ticks, const QList<Daily>& dailies)
{
    qputenv("TZ", zone);
    tzset();
    AlarmEventArray events;
    for (const Daily& daily : dailies)
        events.Append(Fixtures::Daily(MomentAtWallSeconds(daily.wall).texts.time, daily.name));
    // The monotonic and boot clocks start at values unrelated to the wall clock, so only how far
    // each one moves between ticks can carry meaning.
    ClockReadings clocks { static_cast<std::int64_t>(start) * 1000 + 500, 1'000'000, 2'000'000 };
    SecondsToExamine chooser;
    RungMoments rung;
    QStringList log;
    for (int tick = 0; tick < ticks; ++tick) {
        // Applied before the tick, so a step at tick 1 is already visible to tick 1.
        for (const Step& step : steps) {
            if (step.tick != tick)
                continue;
            switch (step.act) {
            case Act::Set:
                // Wall time alone moves, which sets this apart from time that really passed.
                clocks.wallMs += step.ms;
                break;
            case Act::Stop:
                // All three clocks advance alike, as they do while a process is held up.
                clocks = { clocks.wallMs + step.ms, clocks.monotonicMs + step.ms, clocks.bootMs + step.ms };
                break;
            case Act::Sleep:
                // Wall and boot time advance without the monotonic clock, so the distance between
                // boot and monotonic grows by the length of the sleep.
                clocks.wallMs += step.ms;
                clocks.bootMs += step.ms;
                break;
            case Act::Zone:
                // No clock moves here; only the local time read from the wall clock changes.
                qputenv("TZ", step.zone);
                tzset();
                break;
            }
        }
        const std::vector<ClockMoment> moments = chooser.OnTick(clocks);
        // Gaps are dealt with before this tick's moments, so that an alarm just told as missed is
        // already claimed and cannot ring as well.
        for (const SecondsToExamine::Gap& gap : chooser.TakeGapsToTell()) {
            QStringList names;
            // Passing `rung` leaves out alarms that already rang for their moment in the gap.
            for (const MissedAlarm& missed : FindMissedAlarms(events, gap.range.first, gap.range.last, &rung)) {
                names.push_back(QString::fromLatin1(missed.message));
                // Claims each due moment of the told alarm, but goes back no further than
                // kKeepSeconds before the end of the gap, however long the gap is.
                for (const std::int64_t wall : DueWallsIn(events.Ref(missed.index),
                         std::max(gap.range.first, gap.range.last - RungMoments::kKeepSeconds), gap.range.last))
                    rung.Claim(missed.id, wall);
            }
            // Written even when no alarm is named, so a row that expects nothing told also shows
            // that no gap was handed out.
            log.push_back(
                QStringLiteral("%1 %2: %3").arg(tick).arg(CauseName(gap.cause), names.join(QStringLiteral(", "))));
        }
        for (const ClockMoment& moment : moments) {
            for (std::int32_t i = 0; i < events.Count(); ++i) {
                // Claim comes second on purpose: it records the moment, and must not do so for an
                // alarm that is not due.
                if (DueAt(events.Ref(i), moment) && rung.Claim(events.IdAt(i), moment.wall))
                    log.push_back(
                        QStringLiteral("%1 rang %2").arg(tick).arg(QString::fromLatin1(events.Ref(i).message)));
            }
        }
        // What a step did to a clock remains, as every clock simply goes on by one second from
        // where it stands.
        clocks = { clocks.wallMs + 1000, clocks.monotonicMs + 1000, clocks.bootMs + 1000 };
    }
    Fixtures::UseZoneWithDaylightSaving();
    return log;
}
}

// Lets lists of these types travel through addColumn and QFETCH, which pass values by way of the
// meta-type system.
Q_DECLARE_METATYPE(PlacedAlarm)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Daily)

class TstSecondsToExamine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstTickExaminesItsOwnSecond();
    void ticks_data();
    void ticks();
    void daylightSaving_data();
    void daylightSaving();
    void skippedMomentsCarryTheirWeekday();
    void momentShownTwiceRingsWhatDidNotRingForIt_data();
    void momentShownTwiceRingsWhatDidNotRingForIt();
    void gapRules_data();
    void gapRules();
};

// Runs once, ahead of every data function, several of which work out local times in this zone. The
// comparison proves that the zone rules are in effect: one real second separates 01:59:59 AM from
// 03:00:00 AM. Should it fail, no other test runs.
void TstSecondsToExamine::initTestCase()
{
    Fixtures::UseZoneWithDaylightSaving();
    QCOMPARE(LocalSecond(2024, 3, 10, 3, 0, 0) - LocalSecond(2024, 3, 10, 1, 59, 59), std::time_t(1));
}

void TstSecondsToExamine::firstTickExaminesItsOwnSecond()
{
    SecondsToExamine chooser;
    const std::vector<ClockMoment> moments = chooser.OnTick(At(LocalSecond(2024, 7, 3, 0, 5, 9)));
    QCOMPARE(moments.size(), std::size_t(1));
    QCOMPARE(Text(moments.front()), QStringLiteral("07/03/2024 12:05:09 AM"));
    // Days count from Sunday as 1, which makes Wednesday 4.
    QCOMPARE(moments.front().weekday, 4); // a Wednesday
}

// Offsets are seconds after the start, and the first tick's own second is not in the expected
// list. Late means beyond the usual one second: offsets 0 and 3 are 2 s late and examine three
// seconds.
void TstSecondsToExamine::ticks_data()
{
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QStringList>("examined");

    // From 07/03/2024 12:05:09 AM.
    QTest::newRow("each second") << QList<int> { 0, 1, 2 }
                                 << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    // The repeated offset must neither examine its second again nor count as a clock set back.
    QTest::newRow("a second tick in the same second examines nothing")
        << QList<int> { 0, 1, 1, 2 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    QTest::newRow("late by 2 s: the skipped seconds first, in order") << QList<int> { 0,
        3 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:12 AM" };
    // One second past the limit for playing back: 62 s between ticks is 61 s late, so only the
    // tick's own second, 12:06:11 AM, is examined. The row "late by 60 s" below stands on the
    // other side.
    QTest::newRow("late by 61 s: nothing from the gap")
        << QList<int> { 0, 62 } << QStringList { "07/03/2024 12:06:11 AM" };
    QTest::newRow("clock set forward by an hour")
        << QList<int> { 0, 3600, 3601 } << QStringList { "07/03/2024 01:05:09 AM", "07/03/2024 01:05:10 AM" };
    // The third tick is at offset 2 and the fourth at 1, so the seconds 10 and 11 are examined a
    // second time. The chooser repeats them; keeping alarms from ringing twice is left to
    // RungMoments.
    QTest::newRow("clock set back by hand: its seconds again")
        << QList<int> { 0, 1, 2, 1, 2 }
        << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:10 AM",
               "07/03/2024 12:05:11 AM" };
    QTest::newRow("clock set back by a day")
        << QList<int> { 0, -86400, -86399 } << QStringList { "07/02/2024 12:05:09 AM", "07/02/2024 12:05:10 AM" };
    // The start is 309 s into the day, so offset 86089 is 11:59:58 PM and 86091 is midnight; the
    // late tick has to carry the date over.
    QTest::newRow("across midnight") << QList<int> { 86089, 86091 }
                                     << QStringList { "07/03/2024 11:59:59 PM", "07/04/2024 12:00:00 AM" };
}

void TstSecondsToExamine::ticks()
{
    QFETCH(QList<int>, offsets);
    QFETCH(QStringList, examined);
    QCOMPARE(Examined(LocalSecond(2024, 7, 3, 0, 5, 9), offsets), examined);
}

// These rows examine too many moments to list, so each gives their number, the first and last, a
// few that must be among them, and how many texts occur twice.
void TstSecondsToExamine::daylightSaving_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<int>("shownTwice");

    const std::time_t late59 = LocalSecond(2024, 7, 3, 0, 5, 9);
    QTest::newRow("late by 59 s") << qint64(late59) << QList<int> { 0, 60 } << 60 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:09 AM" << QStringList { "07/03/2024 12:05:40 AM" } << 0;
    // The longest delay still played back in full: 61 s between ticks gives 61 moments.
    QTest::newRow("late by 60 s") << qint64(late59) << QList<int> { 0, 61 } << 61 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:10 AM" << QStringList {} << 0;

    // 03/10/2024: 01:59:59 AM EST is followed by 03:00:00 AM EDT.
    const std::time_t spring = LocalSecond(2024, 3, 10, 1, 59, 58);
    // Four ticks follow the first and examine a second each, and the tick at 03:00:00 AM adds the
    // 3600 seconds the clock jumped over: 3604.
    QTest::newRow("spring: the skipped hour at the first second after it")
        << qint64(spring) << EverySecond(0, 4) << 3604 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:02 AM"
        << QStringList { "03/10/2024 02:00:00 AM", "03/10/2024 02:30:00 AM", "03/10/2024 02:59:59 AM" } << 0;
    // One tick covers 01:59:59 AM, the 3600 skipped seconds and 03:00:00 to 03:00:03 AM: 1 + 3600
    // + 4 = 3605. The skipped hour does not count towards the lateness, which is 4 s.
    QTest::newRow("spring, under a late tick")
        << qint64(spring) << QList<int> { 0, 5 } << 3605 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:03 AM" << QStringList { "03/10/2024 02:30:00 AM" } << 0;

    // 11/03/2024: 01:59:59 AM EDT is followed by 01:00:00 AM EST; the hour is shown, and examined, twice.
    const std::time_t autumn = LocalSecond(2024, 11, 3, 0, 59, 59);
    // Offsets 1 to 3600 are the hour in EDT, 3601 to 7200 the same hour in EST, and two more
    // seconds follow: 7202 moments, 3600 of them with a text seen before.
    QTest::newRow("autumn: the repeated hour both times")
        << qint64(autumn) << EverySecond(0, 7202) << 7202 << "11/03/2024 01:00:00 AM"
        << "11/03/2024 02:00:01 AM" << QStringList { "11/03/2024 01:30:00 AM" } << 3600;
    // Ticks late across both ends of the repeated hour.
    QTest::newRow("autumn, under late ticks")
        << qint64(autumn) << EverySecond(0, 3599) + QList<int> { 3659 } + EverySecond(3660, 7190) + QList<int> { 7205 }
        << 7205 << "11/03/2024 01:00:00 AM"
        << "11/03/2024 02:00:04 AM" << QStringList { "11/03/2024 01:59:59 AM" } << 3600;
}

void TstSecondsToExamine::daylightSaving()
{
    QFETCH(qint64, start);
    QFETCH(QList<int>, offsets);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, contains);
    QFETCH(int, shownTwice);

    const QStringList examined = Examined(static_cast<std::time_t>(start), offsets);
    QCOMPARE(examined.size(), count);
    QCOMPARE(examined.front(), first);
    QCOMPARE(examined.back(), last);
    for (const QString& text : contains)
        QVERIFY2(examined.contains(text), qPrintable(text));
    // Every moment the clock shows is examined once each time it is shown, and in order.
    QCOMPARE(QSet<QString>(examined.begin(), examined.end()).size(), examined.size() - shownTwice);
}

// No real second has a time from 02:00:00 to 02:59:59 AM on this day, so date and weekday of those
// moments have to be made up to match the day. The 3601 are that hour and 03:00:00 AM itself.
void TstSecondsToExamine::skippedMomentsCarryTheirWeekday()
{
    SecondsToExamine chooser;
    chooser.OnTick(At(LocalSecond(2024, 3, 10, 1, 59, 59)));
    const std::vector<ClockMoment> moments = chooser.OnTick(At(LocalSecond(2024, 3, 10, 3, 0, 0)));
    QCOMPARE(moments.size(), std::size_t(3601));
    for (const ClockMoment& moment : moments) {
        QCOMPARE(moment.weekday, 1); // a Sunday
        QCOMPARE(moment.texts.date, QByteArray("03/10/2024"));
    }
}

void TstSecondsToExamine::momentShownTwiceRingsWhatDidNotRingForIt_data()
{
    QTest::addColumn<QByteArray>("zoneBefore");
    QTest::addColumn<QByteArray>("zoneAfter");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("switchAt");
    QTest::addColumn<int>("jump");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<PlacedAlarm>>("alarms");
    QTest::addColumn<QStringList>("rings");

    // New York, 11/03/2024: 01:00:00 AM EDT to 02:00:00 AM EST, the hour from 01:00 shown twice; the
    // "switch" is only where the second time round begins.
    const char* ny = "America/New_York";
    // The last argument picks the first of the two passes, in daylight time.
    const std::time_t autumn = LocalSecond(2024, 11, 3, 1, 0, 0, 1);
    QTest::newRow("autumn: rung the first time, not again")
        << QByteArray(ny) << QByteArray(ny) << qint64(autumn) << 3600 << 0 << 7201
        << QList<PlacedAlarm> { { "a", "01:30:00 AM", 0 } } << QStringList { "a first" };
    // Tick 2700 is 01:45:00 AM EDT, a quarter of an hour after the alarm's first moment, which
    // therefore was never claimed and is free for the second pass.
    QTest::newRow("autumn: added in the first hour after its time, rings the second time")
        << QByteArray(ny) << QByteArray(ny) << qint64(autumn) << 3600 << 0 << 7201
        << QList<PlacedAlarm> { { "b", "01:30:00 AM", 2700 } } << QStringList { "b second" };
    // 900 ticks reach the end of the first pass. "d" rings at tick 300 and "c" at tick 2700, which
    // is 01:30:00 AM EST; "d" comes round again at tick 3900 and stays silent.
    QTest::newRow("autumn: started after its time in the first hour, rings once")
        << QByteArray(ny) << QByteArray(ny) << qint64(LocalSecond(2024, 11, 3, 1, 45, 0, 1)) << 900 << 0 << 4501
        << QList<PlacedAlarm> { { "c", "01:30:00 AM", 0 }, { "d", "01:50:00 AM", 0 } }
        << QStringList { "d first", "c second" };

    // 07/03/2024 09:00:00 AM in Tokyo is 12:00:00 AM in UTC; ten seconds later the zone moves.
    const std::time_t midnightUtc = 1719964800;
    // Tick 10 shows 12:00:10 AM, and 32410 ticks last until 09:00:09 AM is shown again. "rung" is
    // due again at tick 32405 but was claimed at tick 5. "added" missed its second at tick 0 and
    // rings at tick 32400.
    QTest::newRow("zone west by 9 hours: its hours again, each alarm once")
        << QByteArray("JST-9") << QByteArray("UTC0") << qint64(midnightUtc) << 10 << 0 << 32410
        << QList<PlacedAlarm> { { "rung", "09:00:05 AM", 0 }, { "added", "09:00:00 AM", 1 },
               { "between", "03:00:00 AM", 0 } }
        << QStringList { "rung first", "between second", "added second" };
    // Tick 10 shows 06:00:10 PM, so noon is never shown. Rings does not ask for gaps; gapRules
    // covers how such moments are told.
    QTest::newRow("zone east by 9 hours: the hours jumped over are not played back")
        << QByteArray("UTC0") << QByteArray("JST-9") << qint64(midnightUtc + 9 * 3600) << 10 << 0 << 20
        << QList<PlacedAlarm> { { "before", "09:00:05 AM", 0 }, { "jumped", "12:00:00 PM", 0 },
               { "after", "06:00:15 PM", 0 } }
        << QStringList { "before first", "after second" };

    // 07/03/2024 12:00:00 PM in New York; set back by 10 minutes ten seconds later.
    const std::time_t noon = LocalSecond(2024, 7, 3, 12, 0, 0);
    // Tick 10 shows 11:50:10 AM, so "early" rings at tick 300. "added" came at tick 6, after its
    // second at tick 3, and rings at tick 603; "rung" is due again at tick 605 and stays silent.
    QTest::newRow("clock set back by 10 minutes")
        << QByteArray(ny) << QByteArray(ny) << qint64(noon) << 10 << -600 << 620
        << QList<PlacedAlarm> { { "rung", "12:00:05 PM", 0 }, { "added", "12:00:03 PM", 6 },
               { "early", "11:55:00 AM", 0 } }
        << QStringList { "rung first", "early second", "added second" };
}

void TstSecondsToExamine::momentShownTwiceRingsWhatDidNotRingForIt()
{
    QFETCH(QByteArray, zoneBefore);
    QFETCH(QByteArray, zoneAfter);
    QFETCH(qint64, start);
    QFETCH(int, switchAt);
    QFETCH(int, jump);
    QFETCH(int, ticks);
    QFETCH(QList<PlacedAlarm>, alarms);
    QFETCH(QStringList, rings);
    QCOMPARE(Rings(zoneBefore.constData(), zoneAfter.constData(), static_cast<std::time_t>(start), switchAt, jump,
                 ticks, alarms),
        rings);
}

void TstSecondsToExamine::gapRules_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<Daily>>("alarms");
    QTest::addColumn<QStringList>("log");

    // Milliseconds, as Step takes them, while the alarms below are placed in wall seconds.
    constexpr qint64 kDay = 86'400'000;
    constexpr qint64 kHour = 3'600'000;
    // 07/03/2024 07:00:00 AM in New York, ticking from then; its wall second is seven hours in.
    const QByteArray ny = "America/New_York";
    const std::time_t morning = LocalSecond(2024, 7, 3, 7, 0, 0);
    const std::int64_t at7 = 1719964800 + 7 * 3600;
    auto in = [&](int seconds) { return at7 + seconds; };

    // The clock is back after 3 s, before the change has settled, so the day it jumped over is no
    // gap and tick 100 rings as usual.
    QTest::newRow("set ahead a day for 3 s and back: nothing told, nothing lost")
        << ny << qint64(morning) << QList<Step> { { 1, Act::Set, kDay, {} }, { 4, Act::Set, -kDay, {} } } << 110
        << QList<Daily> { { "soon", in(100) } } << QStringList { "100 rang soon" };
    QTest::newRow("set ahead a day and left: told once it stayed so for a minute")
        << ny << qint64(morning) << QList<Step> { { 1, Act::Set, kDay, {} } } << 65
        << QList<Daily> { { "in the gap", in(1800) } } << QStringList { "61 set forward: in the gap" };
    // Setting the clock back at tick 31 starts the minute anew, hence 91. It then shows 07:30:31
    // AM, so 07:45 is still to come and only the alarm at 07:10 was really skipped.
    QTest::newRow("set ahead an hour, back by half of it after 30 s: the first half, a minute after that")
        << ny << qint64(morning) << QList<Step> { { 1, Act::Set, kHour, {} }, { 31, Act::Set, -kHour / 2, {} } } << 95
        << QList<Daily> { { "first half", in(600) }, { "second half", in(2700) } }
        << QStringList { "91 set forward: first half" };
    // At tick 100 the clock goes from about 07:31 to 09:31 AM. 07:45 now lies in the sleep and is
    // told at once, without a minute's wait.
    QTest::newRow("... then asleep: what the clock set back gave back is told with the sleep")
        << ny << qint64(morning)
        << QList<Step> { { 1, Act::Set, kHour, {} }, { 31, Act::Set, -kHour / 2, {} },
               { 100, Act::Sleep, 2 * kHour, {} } }
        << 101 << QList<Daily> { { "first half", in(600) }, { "second half", in(2700) } }
        << QStringList { "91 set forward: first half", "100 asleep: second half" };
    // Both steps fall on tick 1. Eight hours of sleep run to about 03:00 PM, and the alarm at
    // 03:01 PM lies in the two minutes set by hand, which have to settle first.
    QTest::newRow("set forward by 2 min on waking: the sleep at once, the 2 min once settled")
        << ny << qint64(morning) << QList<Step> { { 1, Act::Sleep, 8 * kHour, {} }, { 1, Act::Set, 120'000, {} } } << 65
        << QList<Daily> { { "in the night", in(4 * 3600) }, { "last minutes", in(8 * 3600 + 60) } }
        << QStringList { "1 asleep: in the night", "61 set forward: last minutes" };
    // Short enough to be played back like a late tick: tick 1 shows 07:00:31 AM and rings the
    // alarm of 07:00:15 itself.
    QTest::newRow("set forward by 30 s: played back")
        << ny << qint64(morning) << QList<Step> { { 1, Act::Set, 30'000, {} } } << 3
        << QList<Daily> { { "skipped", in(15) } } << QStringList { "1 rang skipped" };

    // 11/03/2024 01:29:00 AM EDT; 01:00 to 01:59 AM comes again an hour later, in EST.
    QTest::newRow("autumn: told as missed, not rung in the repeated hour")
        << ny << qint64(LocalSecond(2024, 11, 3, 1, 29, 0, 1)) << QList<Step> { { 1, Act::Stop, 66'000, {} } } << 3700
        << QList<Daily> { { "half past", at7 - 7 * 3600 + 5400 } } << QStringList { "1 stopped: half past" };

    // 07/03/2024 00:00:00 UTC; the zone moves at the tick of 00:00:10.
    const std::time_t midnight = 1719964800;
    for (const int hours : { 1, 3, 9 }) {
        // In a TZ text of this form the sign is reversed: "XXX-3" is three hours ahead of UTC,
        // "XXX+3" three hours behind.
        const QByteArray east = "XXX-" + QByteArray::number(hours);
        const QByteArray west = "XXX+" + QByteArray::number(hours);
        const std::int64_t shift = hours * 3600;
        // The four alarms stand on both sides of each edge. Seconds 10 to shift + 9 are skipped,
        // both included; 9 was still shown before the move and shift + 10 is what tick 10 shows
        // after it. Tick 70 is a minute after the move.
        QTest::addRow("zone east by %d h in a run: its skipped moments told once settled", hours)
            << QByteArray("UTC0") << qint64(midnight) << QList<Step> { { 10, Act::Zone, 0, east } } << 75
            << QList<Daily> { { "before", midnight + 9 }, { "skipped first", midnight + 10 },
                   { "skipped last", midnight + shift + 9 }, { "after", midnight + shift + 10 } }
            << QStringList { "9 rang before", "10 rang after", "70 zone moved east: skipped first, skipped last" };
        // Tick 10 shows shift + 75. The move accounts for seconds 10 to shift + 9 and the stop for
        // the 65 after them, so the stopped seconds are counted in the new zone. "after" at shift
        // + 80 is five ticks later.
        QTest::addRow("zone east by %d h during a stop: the stop at once, the skipped moments once settled", hours)
            << QByteArray("UTC0") << qint64(midnight)
            << QList<Step> { { 10, Act::Stop, 65'000, {} }, { 10, Act::Zone, 0, east } } << 75
            << QList<Daily> { { "before", midnight + 5 }, { "skipped", midnight + 30 },
                   { "in the stop", midnight + shift + 30 }, { "after", midnight + shift + 80 } }
            << QStringList { "5 rang before", "10 stopped: in the stop", "15 rang after",
                   "70 zone moved east: skipped" };
        // The run starts the shift and 100 s before the move, so that what the move shows again was shown.
        const int moveAt = hours * 3600 + 110;
        // After the move the clock shows 10 s past the start of the repeated stretch, so the
        // alarm's moment, rung at tick 300, comes again 190 ticks later, within the 400 that
        // follow.
        QTest::addRow("zone west by %d h in a run: nothing told, nothing rung twice", hours)
            << QByteArray("UTC0") << qint64(midnight - shift - 100) << QList<Step> { { moveAt, Act::Zone, 0, west } }
            << moveAt + 400 << QList<Daily> { { "first pass", midnight - shift + 200 } }
            << QStringList { "300 rang first pass" };
        // In the new zone the stop covers seconds 10 to 74 of the stretch, the alarm's 30 among
        // them. They were all shown before the move, so no gap may be handed out for them.
        QTest::addRow("zone west by %d h during a stop: nothing told, nothing rung twice", hours)
            << QByteArray("UTC0") << qint64(midnight - shift - 100)
            << QList<Step> { { moveAt, Act::Stop, 65'000, {} }, { moveAt, Act::Zone, 0, west } } << moveAt + 200
            << QList<Daily> { { "first pass", midnight - shift + 30 } } << QStringList { "130 rang first pass" };
    }
}

void TstSecondsToExamine::gapRules()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, start);
    QFETCH(QList<Step>, steps);
    QFETCH(int, ticks);
    QFETCH(QList<Daily>, alarms);
    QFETCH(QStringList, log);
    // Compares the entire log, tick numbers and order included, so an extra, late or repeated
    // entry fails the row.
    QCOMPARE(Simulate(zone, static_cast<std::time_t>(start), steps, ticks, alarms), log);
}

QTEST_APPLESS_MAIN(TstSecondsToExamine)
#include "tst_secondstoexamine.moc"
