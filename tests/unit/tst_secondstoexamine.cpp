// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueRule.h"
#include "engine/RungMoments.h"
#include "engine/SecondsToExamine.h"
#include "support/Fixtures.h"
#include <ctime>

#include <QSet>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {
using Fixtures::LocalSecond;

// Tests which clock moments are examined on each tick, and which alarms ring when the clock skips
// or repeats time. A SecondsToExamine object remembers earlier ticks, so each scenario makes its
// own and feeds it ticks in order. One group of tests lists the moments as text. The other passes
// them on to DueAt, which matches them with alarms, and then to RungMoments, which refuses a
// second ring for the same moment. Local times depend on the process-wide TZ setting, which
// initTestCase sets and Rings puts back after changing it.
QString Text(const ClockMoment& moment)
{
    return QString::fromLatin1(moment.texts.date + ' ' + moment.texts.time);
}

// Ticks at start + each offset; the moments examined by the ticks after the first.
QStringList Examined(std::time_t start, const QList<int>& offsets)
{
    SecondsToExamine chooser;
    QStringList texts;
    bool first = true;
    for (const int offset : offsets) {
        // The first tick is run although its moments are dropped, because the later ticks are
        // measured from it.
        const std::vector<ClockMoment> moments = chooser.OnTick(start + offset);
        // exchange returns the old value and stores false, so exactly the first round is skipped.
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
    int addedAt = 0;
};

// Ticks once a second from `start` in zone `zoneBefore`; before tick `switchAt` the zone becomes
// `zoneAfter` and the clock moves by `jump` seconds; `ticks` in all. Each ring as "name first" or
// "name second", by whether it came before or after the switch.
QStringList Rings(const char* zoneBefore, const char* zoneAfter, std::time_t start, int switchAt, int jump, int ticks,
    const QList<PlacedAlarm>& placed)
{
    // Changing the variable is not enough by itself; tzset makes the C library read it again.
    qputenv("TZ", zoneBefore);
    tzset();
    SecondsToExamine chooser;
    RungMoments rung;
    QStringList rings;
    for (int tick = 0; tick < ticks; ++tick) {
        // The switch comes ahead of the tick with this number, so that tick already sees the new
        // zone and the moved clock. With equal zones and no jump it just marks where "second"
        // begins.
        if (tick == switchAt) {
            qputenv("TZ", zoneAfter);
            tzset();
        }
        // With a switch at 10 and a jump of -600, tick 9 is start + 9 and tick 10 is start - 590.
        const std::time_t now = start + tick + (tick >= switchAt ? jump : 0);
        for (const ClockMoment& moment : chooser.OnTick(now)) {
            for (int i = 0; i < placed.size(); ++i) {
                const PlacedAlarm& alarm = placed[i];
                // An alarm is held back by tick number and not by clock time, so one added late
                // misses a matching moment that has already passed. The -2 is the repeat code for
                // every day.
                if (tick < alarm.addedAt || !DueAt(Fixtures::Alarm(-2, "Daily", alarm.timeText), moment))
                    continue;
                // Claim comes after the due check, so a moment is used up only by an alarm that is
                // due. The place in the list plus 1 serves as identity, which keeps two alarms at
                // the same moment apart.
                if (rung.Claim(static_cast<AlarmEventArray::Id>(i) + 1, moment))
                    rings.push_back(QString::fromLatin1(alarm.name) + (tick < switchAt ? " first" : " second"));
            }
        }
    }
    // TZ applies to the whole process, so tests that run later would otherwise compute their local
    // times in zoneAfter.
    Fixtures::UseZoneWithDaylightSaving();
    return rings;
}

// Both ends are included: from 0 to 4 gives five offsets.
QList<int> EverySecond(int from, int to)
{
    QList<int> offsets;
    for (int offset = from; offset <= to; ++offset)
        offsets.push_back(offset);
    return offsets;
}
}

Q_DECLARE_METATYPE(PlacedAlarm)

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
};

// Runs once before the first test and before the row functions, which already need the zone for
// their calls to LocalSecond.
void TstSecondsToExamine::initTestCase()
{
    Fixtures::UseZoneWithDaylightSaving();
    // Proves that the zone's rules are in force: without daylight saving these two times would be
    // 3601 seconds apart, and the expected values below would be meaningless.
    QCOMPARE(LocalSecond(2024, 3, 10, 3, 0, 0) - LocalSecond(2024, 3, 10, 1, 59, 59), std::time_t(1));
}

void TstSecondsToExamine::firstTickExaminesItsOwnSecond()
{
    SecondsToExamine chooser;
    const std::vector<ClockMoment> moments = chooser.OnTick(LocalSecond(2024, 7, 3, 0, 5, 9));
    QCOMPARE(moments.size(), std::size_t(1));
    QCOMPARE(Text(moments.front()), QStringLiteral("07/03/2024 12:05:09 AM"));
    // Days count from 1 for Sunday, the same numbering as the weekday codes for the weekly alarms.
    QCOMPARE(moments.front().weekday, 4); // a Wednesday
}

void TstSecondsToExamine::ticks_data()
{
    // Offsets are in seconds from the start. The moments of the first offset are not part of the
    // expected list.
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QStringList>("examined");

    // From 07/03/2024 12:05:09 AM.
    QTest::newRow("each second") << QList<int> { 0, 1, 2 }
                                 << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    QTest::newRow("a second tick in the same second examines nothing")
        << QList<int> { 0, 1, 1, 2 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    QTest::newRow("late by 2 s: the skipped seconds first, in order") << QList<int> { 0,
        3 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:12 AM" };
    // From 0 to 62 there are 61 seconds in between, one more than the largest gap still filled in,
    // so just the tick's own second is examined.
    QTest::newRow("late by 61 s: nothing from the gap")
        << QList<int> { 0, 62 } << QStringList { "07/03/2024 12:06:11 AM" };
    QTest::newRow("clock set forward by an hour")
        << QList<int> { 0, 3600, 3601 } << QStringList { "07/03/2024 01:05:09 AM", "07/03/2024 01:05:10 AM" };
    // Going back by a single second already counts as a change of the clock and examines that
    // second again, whereas a tick in the same second examines nothing.
    QTest::newRow("clock set back by hand: its seconds again")
        << QList<int> { 0, 1, 2, 1, 2 }
        << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:10 AM",
               "07/03/2024 12:05:11 AM" };
    QTest::newRow("clock set back by a day")
        << QList<int> { 0, -86400, -86399 } << QStringList { "07/02/2024 12:05:09 AM", "07/02/2024 12:05:10 AM" };
    // The start is 309 seconds after midnight, so 86089 falls on 11:59:58 PM and 86091 on
    // midnight. The second in between is filled in with the old date.
    QTest::newRow("across midnight") << QList<int> { 86089, 86091 }
                                     << QStringList { "07/03/2024 11:59:59 PM", "07/04/2024 12:00:00 AM" };
}

void TstSecondsToExamine::ticks()
{
    QFETCH(QList<int>, offsets);
    QFETCH(QStringList, examined);
    QCOMPARE(Examined(LocalSecond(2024, 7, 3, 0, 5, 9), offsets), examined);
}

void TstSecondsToExamine::daylightSaving_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("contains");
    // How many examined moments repeat an earlier text; the test subtracts it to get the number of
    // distinct ones.
    QTest::addColumn<int>("shownTwice");

    const std::time_t late59 = LocalSecond(2024, 7, 3, 0, 5, 9);
    // Offset 60 leaves 59 seconds in between, and with the tick's own second that makes 60
    // moments.
    QTest::newRow("late by 59 s") << qint64(late59) << QList<int> { 0, 60 } << 60 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:09 AM" << QStringList { "07/03/2024 12:05:40 AM" } << 0;
    // 60 missed seconds are still filled in. Together with the row for 61 in ticks_data this fixes
    // the limit.
    QTest::newRow("late by 60 s") << qint64(late59) << QList<int> { 0, 61 } << 61 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:10 AM" << QStringList {} << 0;

    // 03/10/2024: 01:59:59 AM EST is followed by 03:00:00 AM EDT.
    const std::time_t spring = LocalSecond(2024, 3, 10, 1, 59, 58);
    // Four ticks after the first give 4 moments, and the 3600 seconds of the skipped hour make it
    // 3604.
    QTest::newRow("spring: the skipped hour at the first second after it")
        << qint64(spring) << EverySecond(0, 4) << 3604 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:02 AM"
        << QStringList { "03/10/2024 02:00:00 AM", "03/10/2024 02:30:00 AM", "03/10/2024 02:59:59 AM" } << 0;
    // Lateness is measured in elapsed seconds, 5 here, and not by the clock face, which moves by
    // more than an hour. So the gap is filled: 5 + 3600 = 3605.
    QTest::newRow("spring, under a late tick")
        << qint64(spring) << QList<int> { 0, 5 } << 3605 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:03 AM" << QStringList { "03/10/2024 02:30:00 AM" } << 0;

    // 11/03/2024: 01:59:59 AM EDT is followed by 01:00:00 AM EST; the hour is shown, and examined, twice.
    const std::time_t autumn = LocalSecond(2024, 11, 3, 0, 59, 59);
    // Offsets 1 to 3600 show the hour for the first time and 3601 to 7200 for the second. Of 7202
    // moments 3600 are repeats, which leaves 3602 distinct texts.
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
    // Checked first, since front and back need a list that isn't empty.
    QCOMPARE(examined.size(), count);
    QCOMPARE(examined.front(), first);
    QCOMPARE(examined.back(), last);
    for (const QString& text : contains)
        QVERIFY2(examined.contains(text), qPrintable(text));
    // Every moment the clock shows is examined once each time it is shown, and in order.
    QCOMPARE(QSet<QString>(examined.begin(), examined.end()).size(), examined.size() - shownTwice);
}

void TstSecondsToExamine::skippedMomentsCarryTheirWeekday()
{
    SecondsToExamine chooser;
    chooser.OnTick(LocalSecond(2024, 3, 10, 1, 59, 59));
    const std::vector<ClockMoment> moments = chooser.OnTick(LocalSecond(2024, 3, 10, 3, 0, 0));
    // The 3600 seconds of the skipped hour and the tick's own second.
    QCOMPARE(moments.size(), std::size_t(3601));
    for (const ClockMoment& moment : moments) {
        // No point in time has a local reading of 02:30 on that day, so date and weekday of such
        // moments can't simply be read off a converted time.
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
    // 01:00 occurs twice on this day; the final 1 picks the daylight-saving one, which comes
    // first.
    const std::time_t autumn = LocalSecond(2024, 11, 3, 1, 0, 0, 1);
    // 01:30 comes up at tick 1800 and again at tick 5400, where the claim from the first time
    // refuses it.
    QTest::newRow("autumn: rung the first time, not again")
        << QByteArray(ny) << QByteArray(ny) << qint64(autumn) << 3600 << 0 << 7201
        << QList<PlacedAlarm> { { "a", "01:30:00 AM", 0 } } << QStringList { "a first" };
    // Tick 2700 is 01:45, so the alarm missed tick 1800. Nothing has been claimed for that moment,
    // and it rings at tick 5400.
    QTest::newRow("autumn: added in the first hour after its time, rings the second time")
        << QByteArray(ny) << QByteArray(ny) << qint64(autumn) << 3600 << 0 << 7201
        << QList<PlacedAlarm> { { "b", "01:30:00 AM", 2700 } } << QStringList { "b second" };
    // Starting at 01:45 puts the second showing at tick 900. The alarm for 01:50 rings at tick 300
    // and is refused at 3900; the one for 01:30 first comes up at tick 2700.
    QTest::newRow("autumn: started after its time in the first hour, rings once")
        << QByteArray(ny) << QByteArray(ny) << qint64(LocalSecond(2024, 11, 3, 1, 45, 0, 1)) << 900 << 0 << 4501
        << QList<PlacedAlarm> { { "c", "01:30:00 AM", 0 }, { "d", "01:50:00 AM", 0 } }
        << QStringList { "d first", "c second" };

    // 07/03/2024 09:00:00 AM in Tokyo is 12:00:00 AM in UTC; ten seconds later the zone moves.
    const std::time_t midnightUtc = 1719964800;
    // In this notation the sign is reversed: JST-9 is nine hours ahead of UTC. The 32410 ticks are
    // the first 10 plus nine hours, enough for 09:00:00 and 09:00:05 to come up again, at ticks
    // 32400 and 32405.
    QTest::newRow("zone west by 9 hours: its hours again, each alarm once")
        << QByteArray("JST-9") << QByteArray("UTC0") << qint64(midnightUtc) << 10 << 0 << 32410
        << QList<PlacedAlarm> { { "rung", "09:00:05 AM", 0 }, { "added", "09:00:00 AM", 1 },
               { "between", "03:00:00 AM", 0 } }
        << QStringList { "rung first", "between second", "added second" };
    // Tick 10 reads 06:00:10 PM. Unlike the hour skipped in spring, the hours between are not
    // examined, so the noon alarm stays silent.
    QTest::newRow("zone east by 9 hours: the hours jumped over are not played back")
        << QByteArray("UTC0") << QByteArray("JST-9") << qint64(midnightUtc + 9 * 3600) << 10 << 0 << 20
        << QList<PlacedAlarm> { { "before", "09:00:05 AM", 0 }, { "jumped", "12:00:00 PM", 0 },
               { "after", "06:00:15 PM", 0 } }
        << QStringList { "before first", "after second" };

    // 07/03/2024 12:00:00 PM in New York; set back by 10 minutes ten seconds later.
    const std::time_t noon = LocalSecond(2024, 7, 3, 12, 0, 0);
    // Tick 10 reads 11:50:10 AM, so 11:55:00 comes at tick 300, and 12:00:03 and 12:00:05 at ticks
    // 603 and 605. The last is refused because it already rang at tick 5.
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
    // The whole list is compared, so an extra ring or a different order fails as well as a missing
    // one.
    QCOMPARE(Rings(zoneBefore.constData(), zoneAfter.constData(), static_cast<std::time_t>(start), switchAt, jump,
                 ticks, alarms),
        rings);
}

QTEST_APPLESS_MAIN(TstSecondsToExamine)
#include "tst_secondstoexamine.moc"
