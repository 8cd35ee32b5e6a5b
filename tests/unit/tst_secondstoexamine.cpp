#include "engine/SecondsToExamine.h"
#include "support/Fixtures.h"

#include <QSet>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {
using Fixtures::LocalSecond;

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
        const std::vector<ClockMoment> moments = chooser.OnTick(start + offset);
        if (std::exchange(first, false))
            continue;
        for (const ClockMoment& moment : moments)
            texts.push_back(Text(moment));
    }
    return texts;
}

QList<int> EverySecond(int from, int to)
{
    QList<int> offsets;
    for (int offset = from; offset <= to; ++offset)
        offsets.push_back(offset);
    return offsets;
}
}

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
};

void TstSecondsToExamine::initTestCase()
{
    Fixtures::UseZoneWithDaylightSaving();
    QCOMPARE(LocalSecond(2024, 3, 10, 3, 0, 0) - LocalSecond(2024, 3, 10, 1, 59, 59), std::time_t(1));
}

void TstSecondsToExamine::firstTickExaminesItsOwnSecond()
{
    SecondsToExamine chooser;
    const std::vector<ClockMoment> moments = chooser.OnTick(LocalSecond(2024, 7, 3, 0, 5, 9));
    QCOMPARE(moments.size(), std::size_t(1));
    QCOMPARE(Text(moments.front()), QStringLiteral("07/03/2024 12:05:09 AM"));
    QCOMPARE(moments.front().weekday, 4); // a Wednesday
}

void TstSecondsToExamine::ticks_data()
{
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QStringList>("examined");

    // From 07/03/2024 12:05:09 AM.
    QTest::newRow("each second") << QList<int> { 0, 1, 2 }
                                 << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    QTest::newRow("a second tick in the same second examines nothing")
        << QList<int> { 0, 1, 1, 2 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM" };
    QTest::newRow("late by 2 s: the skipped seconds first, in order") << QList<int> { 0,
        3 } << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:12 AM" };
    QTest::newRow("late by 61 s: nothing from the gap")
        << QList<int> { 0, 62 } << QStringList { "07/03/2024 12:06:11 AM" };
    QTest::newRow("clock set forward by an hour")
        << QList<int> { 0, 3600, 3601 } << QStringList { "07/03/2024 01:05:09 AM", "07/03/2024 01:05:10 AM" };
    QTest::newRow("clock set back by hand: its seconds again")
        << QList<int> { 0, 1, 2, 1, 2 }
        << QStringList { "07/03/2024 12:05:10 AM", "07/03/2024 12:05:11 AM", "07/03/2024 12:05:10 AM",
               "07/03/2024 12:05:11 AM" };
    QTest::newRow("clock set back by a day")
        << QList<int> { 0, -86400, -86399 } << QStringList { "07/02/2024 12:05:09 AM", "07/02/2024 12:05:10 AM" };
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

    const std::time_t late59 = LocalSecond(2024, 7, 3, 0, 5, 9);
    QTest::newRow("late by 59 s") << qint64(late59) << QList<int> { 0, 60 } << 60 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:09 AM" << QStringList { "07/03/2024 12:05:40 AM" };
    QTest::newRow("late by 60 s") << qint64(late59) << QList<int> { 0, 61 } << 61 << "07/03/2024 12:05:10 AM"
                                  << "07/03/2024 12:06:10 AM" << QStringList {};

    // 03/10/2024: 01:59:59 AM EST is followed by 03:00:00 AM EDT.
    const std::time_t spring = LocalSecond(2024, 3, 10, 1, 59, 58);
    QTest::newRow("spring: the skipped hour at the first second after it")
        << qint64(spring) << EverySecond(0, 4) << 3604 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:02 AM"
        << QStringList { "03/10/2024 02:00:00 AM", "03/10/2024 02:30:00 AM", "03/10/2024 02:59:59 AM" };
    QTest::newRow("spring, under a late tick")
        << qint64(spring) << QList<int> { 0, 5 } << 3605 << "03/10/2024 01:59:59 AM"
        << "03/10/2024 03:00:03 AM" << QStringList { "03/10/2024 02:30:00 AM" };

    // 11/03/2024: 01:59:59 AM EDT is followed by 01:00:00 AM EST; the hour is shown twice.
    const std::time_t autumn = LocalSecond(2024, 11, 3, 0, 59, 59);
    QTest::newRow("autumn: the repeated hour only the first time")
        << qint64(autumn) << EverySecond(0, 7202) << 3602 << "11/03/2024 01:00:00 AM"
        << "11/03/2024 02:00:01 AM" << QStringList { "11/03/2024 01:30:00 AM" };
    // Ticks late across both ends of the repeated hour.
    QTest::newRow("autumn, under late ticks")
        << qint64(autumn) << EverySecond(0, 3599) + QList<int> { 3659 } + EverySecond(3660, 7190) + QList<int> { 7205 }
        << 3599 + 1 + 5 << "11/03/2024 01:00:00 AM"
        << "11/03/2024 02:00:04 AM" << QStringList { "11/03/2024 01:59:59 AM" };
}

void TstSecondsToExamine::daylightSaving()
{
    QFETCH(qint64, start);
    QFETCH(QList<int>, offsets);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, contains);

    const QStringList examined = Examined(static_cast<std::time_t>(start), offsets);
    QCOMPARE(examined.size(), count);
    QCOMPARE(examined.front(), first);
    QCOMPARE(examined.back(), last);
    for (const QString& text : contains)
        QVERIFY2(examined.contains(text), qPrintable(text));
    // Every moment the clock shows is examined once, and in order.
    QCOMPARE(QSet<QString>(examined.begin(), examined.end()).size(), examined.size());
}

void TstSecondsToExamine::skippedMomentsCarryTheirWeekday()
{
    SecondsToExamine chooser;
    chooser.OnTick(LocalSecond(2024, 3, 10, 1, 59, 59));
    const std::vector<ClockMoment> moments = chooser.OnTick(LocalSecond(2024, 3, 10, 3, 0, 0));
    QCOMPARE(moments.size(), std::size_t(3601));
    for (const ClockMoment& moment : moments) {
        QCOMPARE(moment.weekday, 1); // a Sunday
        QCOMPARE(moment.texts.date, QByteArray("03/10/2024"));
    }
}

QTEST_APPLESS_MAIN(TstSecondsToExamine)
#include "tst_secondstoexamine.moc"
