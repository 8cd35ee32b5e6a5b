// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MissedAlarms.h"
#include "engine/RungMoments.h"
#include "engine/SecondsToExamine.h"
#include "support/Fixtures.h"

#include <QTest>
#include <ctime>
#include <limits>

namespace {
using Fixtures::Daily;
using Fixtures::LocalSecond;
using Fixtures::Once;
using Fixtures::Weekly;

// These are repeat codes, the row numbers of the weekly table, and not weekday codes: Sundays is
// row 6 but has weekday code 1.
constexpr std::int32_t kSundays = 6;
constexpr std::int32_t kWeekdays = 7;
constexpr std::int32_t kWeekends = 8;

// "message count latest-date latest-time" per missed alarm, in the finder's order.
QStringList Described(const std::vector<MissedAlarm>& missed)
{
    // One string per alarm lets a failed comparison show the message, count and latest moment
    // together. It keeps the order of the input, so the comparisons check the finder's sorting as
    // well.
    QStringList lines;
    for (const MissedAlarm& alarm : missed)
        lines.push_back(
            QStringLiteral("%1 %2 %3 %4")
                .arg(QString::fromLatin1(alarm.message))
                .arg(alarm.count)
                .arg(QString::fromLatin1(alarm.latest.texts.date), QString::fromLatin1(alarm.latest.texts.time)));
    return lines;
}

// The alarms missed between a tick at `before` and the next tick at `after` (the process stopped
// between them: every clock moved alike), as the window finds them.
std::vector<MissedAlarm> MissedBetween(
    const AlarmEventArray& alarms, std::time_t before, std::time_t after, const RungMoments* rung = nullptr)
{
    // Half a second is added so that each reading lies in the middle of its second and rounding at
    // a boundary cannot shift it. The three readings are equal, so no clock appears to have been
    // changed against another.
    auto at = [](std::time_t second) {
        const std::int64_t ms = static_cast<std::int64_t>(second) * 1000 + 500;
        return ClockReadings { ms, ms, ms };
    };
    SecondsToExamine ticks;
    // The first tick only sets the starting point; a gap can show up at the second. The object is
    // local, so no state passes from one call to the next.
    ticks.OnTick(at(before));
    ticks.OnTick(at(after));
    std::vector<WallRange> ranges;
    for (const SecondsToExamine::Gap& gap : ticks.TakeGapsToTell())
        ranges.push_back(gap.range);
    // When no gap is to be told, the finder is not called and the result is empty.
    return ranges.empty() ? std::vector<MissedAlarm>() : FindMissedAlarms(alarms, ranges, rung);
}

std::int64_t WallOf(const QByteArray& date, const QByteArray& time)
{
    // Wall seconds count 86400 for each day whatever the zone does, so 07:00:00 AM is always 25200
    // past the start of its day. Both texts must parse, since the optionals are dereferenced
    // unchecked.
    return *DayOf(date) * 86400 + *SecondOfDayOf(time);
}
}

// Covers the way from two clock ticks to the text the user reads: SecondsToExamine turns the ticks
// into gaps, FindMissedAlarms turns the gaps into alarms with a count and a latest moment, and two
// formatters turn those into notice and log texts. One test skips the ticks and hands extreme
// ranges straight to the finder.
class TstMissedAlarms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the data functions, so LocalSecond already works in the zone whose
    // clock changes the rows rely on.
    void initTestCase() { Fixtures::UseZoneWithDaylightSaving(); }
    void gaps_data();
    void gaps();
    void momentsThatRangAreNotMissed();
    void rangesBeyondTheClockAreClamped_data();
    void rangesBeyondTheClockAreClamped();
    void noticeAndLogEntries();
};

void TstMissedAlarms::gaps_data()
{
    QTest::addColumn<std::time_t>("before");
    QTest::addColumn<std::time_t>("after");
    QTest::addColumn<AlarmEventArray>("alarms");
    QTest::addColumn<QStringList>("missed");

    // 07/03/2024 is a Wednesday. The second before the gap was examined, the one after it is the tick's.
    const AlarmEventArray july = Fixtures::Alarms({ Once("07/03/2024", "07:00:00 AM", "once in"),
        Once("07/03/2024", "06:57:00 AM", "once before"), Once("07/04/2024", "07:00:00 AM", "once tomorrow"),
        Once("07/03/2024", "07:03:00 AM", "once at the tick"), Daily("07:00:00 AM", "daily"),
        Weekly(kWeekdays, "07:00:20 AM", "weekdays"), Weekly(kWeekends, "07:00:20 AM", "weekends"),
        Daily("7:00:00 AM", "never shown"), Once("7/03/2024", "07:00:00 AM", "never shown either") });
    // The seconds from 06:59:31 to 07:00:39 are missed. Alarms due at the same moment keep their
    // order in the array, so "once in" comes before "daily". The times and dates without a leading
    // zero match nothing.
    QTest::newRow("70 s") << LocalSecond(2024, 7, 3, 6, 59, 30) << LocalSecond(2024, 7, 3, 7, 0, 40) << july
                          << QStringList({ "once in 1 07/03/2024 07:00:00 AM", "daily 1 07/03/2024 07:00:00 AM",
                                 "weekdays 1 07/03/2024 07:00:20 AM" });
    // Both ends are left out: the alarm at 07:03:00 belongs to the second tick, and the one at
    // 06:57:00 lies before the gap.
    QTest::newRow("5 min") << LocalSecond(2024, 7, 3, 6, 58, 0) << LocalSecond(2024, 7, 3, 7, 3, 0) << july
                           << QStringList({ "once in 1 07/03/2024 07:00:00 AM", "daily 1 07/03/2024 07:00:00 AM",
                                  "weekdays 1 07/03/2024 07:00:20 AM" });
    QTest::newRow("clock set back 10 min")
        << LocalSecond(2024, 7, 3, 7, 5, 0) << LocalSecond(2024, 7, 3, 6, 55, 0) << july << QStringList();
    // The readings are 61 s apart, so the tick due at 06:59:31 comes 60 s late. The 70 s row lies
    // beyond that limit.
    QTest::newRow("60 s late is played back, not missed")
        << LocalSecond(2024, 7, 3, 6, 59, 30) << LocalSecond(2024, 7, 3, 7, 0, 31) << july << QStringList();

    // Friday 08:00 to Monday 08:00 in New York, across 03/10/2024, when 02:00 to 02:59 AM is skipped.
    QTest::newRow("3 days across a spring change")
        << LocalSecond(2024, 3, 8, 8, 0, 0) << LocalSecond(2024, 3, 11, 8, 0, 0)
        << Fixtures::Alarms({ Once("03/10/2024", "02:30:00 AM", "once in the skipped hour"),
               Once("03/08/2024", "07:00:00 AM", "once before"), Daily("07:00:00 AM", "daily"),
               Daily("02:30:00 AM", "daily in the skipped hour"), Weekly(kWeekdays, "07:00:20 AM", "weekdays"),
               Weekly(kWeekends, "07:00:20 AM", "weekends"), Weekly(kSundays, "09:00:00 AM", "sundays"),
               Daily("08:00:00 AM", "daily at the tick") })
        << QStringList({ "once in the skipped hour 1 03/10/2024 02:30:00 AM", "weekends 2 03/10/2024 07:00:20 AM",
               "daily at the tick 2 03/10/2024 08:00:00 AM", "sundays 1 03/10/2024 09:00:00 AM",
               "daily in the skipped hour 3 03/11/2024 02:30:00 AM", "daily 3 03/11/2024 07:00:00 AM",
               "weekdays 1 03/11/2024 07:00:20 AM" });
    // 11/03/2024 shows 01:00 to 01:59 AM twice; each moment is missed once.
    QTest::newRow("2 days across an autumn change")
        << LocalSecond(2024, 11, 2, 8, 0, 0) << LocalSecond(2024, 11, 4, 8, 0, 0)
        << Fixtures::Alarms({ Daily("01:30:00 AM", "daily in the repeated hour"),
               Once("11/03/2024", "01:30:00 AM", "once in the repeated hour") })
        << QStringList({ "once in the repeated hour 1 11/03/2024 01:30:00 AM",
               "daily in the repeated hour 2 11/04/2024 01:30:00 AM" });
}

void TstMissedAlarms::gaps()
{
    QFETCH(std::time_t, before);
    QFETCH(std::time_t, after);
    QFETCH(AlarmEventArray, alarms);
    QFETCH(QStringList, missed);
    // The result is ordered by the latest missed moment. In the spring row the daily 07:00 alarm
    // counts 03/09, 03/10 and 03/11, while the daily one at 08:00 counts just 03/09 and 03/10,
    // because 08:00 on 03/08 and on 03/11 are the ticks themselves. Moments in the skipped hour
    // count too.
    QCOMPARE(Described(MissedBetween(alarms, before, after)), missed);
}

void TstMissedAlarms::momentsThatRangAreNotMissed()
{
    // Rang at 07:00 on 07/02 and 07/03 before the clock was set back and then forward past both.
    const AlarmEventArray alarms = Fixtures::Alarms({ Daily("07:00:00 AM", "rang on two days"),
        Once("07/03/2024", "07:00:00 AM", "rang once"), Daily("07:00:00 AM", "never rang") });
    RungMoments rung;
    // A claim belongs to one alarm's identity and one wall moment. The third alarm has the same
    // time but no claim, so it must keep its full count.
    for (const QByteArray date : { "07/02/2024", "07/03/2024" })
        rung.Claim(alarms.IdAt(0), WallOf(date, "07:00:00 AM"));
    rung.Claim(alarms.IdAt(1), WallOf("07/03/2024", "07:00:00 AM"));
    const auto missed
        = MissedBetween(alarms, LocalSecond(2024, 7, 1, 8, 0, 0), LocalSecond(2024, 7, 4, 8, 0, 0), &rung);
    // The gap holds 07:00 on 07/02, 07/03 and 07/04. Two claims leave the first alarm with 1, the
    // single claim removes the one-time alarm altogether, and the third keeps 3.
    QCOMPARE(Described(missed),
        QStringList({ "rang on two days 1 07/04/2024 07:00:00 AM", "never rang 3 07/04/2024 07:00:00 AM" }));
}

void TstMissedAlarms::rangesBeyondTheClockAreClamped_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QStringList>("missed");
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Every day of the years 1 to 9999, and no more.
    QTest::newRow("the whole 64-bit range")
        << kMin << kMax
        << QStringList { "daily 3652059 12/31/9999 07:00:00 AM", "weekdays 2608615 12/31/9999 07:00:20 AM" };
    // An end at the limit of the type must neither overflow nor wrap round into a real date.
    QTest::newRow("both ends at the top") << kMax << kMax << QStringList();
    QTest::newRow("both ends at the bottom") << kMin << kMin << QStringList();
    QTest::newRow("backwards") << kMax << kMin << QStringList();
}

void TstMissedAlarms::rangesBeyondTheClockAreClamped()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(QStringList, missed);
    const AlarmEventArray alarms = Fixtures::Alarms({ Daily("07:00:00 AM", "daily"),
        Weekly(kWeekdays, "07:00:20 AM", "weekdays"), Once("01/01/10000", "07:00:00 AM", "beyond") });
    // Years 1 to 9999 have 3652059 days, which is 521722 weeks and 5 days. They begin on a Monday,
    // so the 5 odd days are weekdays: 521722 * 5 + 5 = 2608615. The alarm in year 10000 stays out
    // even when the range ends at the maximum.
    QCOMPARE(Described(FindMissedAlarms(alarms, first, last, nullptr)), missed);
    QCOMPARE(DueWallsIn(alarms.Ref(0), first, first).size(), std::size_t(0));
}

void TstMissedAlarms::noticeAndLogEntries()
{
    AlarmEventArray alarms;
    for (int minute = 0; minute < 12; ++minute)
        alarms.Append(Once("07/03/2024", QByteArray("07:") + QByteArray::number(10 + minute) + ":00 AM",
            "alarm " + QByteArray::number(minute)));
    // Appended last but listed first: it was due at 06:00 on both 07/02 and 07/03, and its latest
    // moment comes before 07:10.
    alarms.Append(Daily("06:00:00 AM", "two lines\r\nof message"));
    const auto missed = MissedBetween(alarms, LocalSecond(2024, 7, 2, 5, 0, 0), LocalSecond(2024, 7, 3, 8, 0, 0));
    QCOMPARE(missed.size(), std::size_t { 13 });
    // The limit of 3 leaves 10 of the 13 alarms for the closing line. The line break inside the
    // message must become one space, or the notice would gain an extra line.
    const QStringList lines = MissedAlarmsText(QStringLiteral("Heading:"), missed, 3).split(QLatin1Char('\n'));
    QCOMPARE(lines,
        QStringList({ "Heading:", "07/03/2024 at 06:00:00 AM: two lines of message (2 times)",
            "07/03/2024 at 07:10:00 AM: alarm 0", "07/03/2024 at 07:11:00 AM: alarm 1", "and 10 more" }));
    // The log entry keeps the message bytes as they are, line break included, unlike the notice.
    QCOMPARE(MissedLogMessage(missed[0]), QByteArray("Missed 2 times: two lines\r\nof message"));
    QCOMPARE(MissedLogMessage(missed[1]), QByteArray("Missed: alarm 0"));
}

QTEST_GUILESS_MAIN(TstMissedAlarms)
#include "tst_missedalarms.moc"
