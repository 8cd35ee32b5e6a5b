// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ClockTexts.h"
#include "support/Fixtures.h"

#include <QTest>

// Checks the date and time texts made from local clock fields. Each row gives six numbers, which
// Fixtures::LocalFields turns into the input of FormatClockTexts, and the two texts expected from
// it. The date is month/day/year and the time is on a 12-hour clock with AM or PM, so the rows
// gather around midnight, noon and years that do not have four digits.
class TstClockTexts : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
};

void TstClockTexts::formats_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");

    // Hour 0 is written as 12 AM, and the one-digit minute and second are padded to two digits.
    QTest::newRow("just after midnight") << 2024 << 7 << 3 << 0 << 5 << 9 << QByteArray("07/03/2024")
                                         << QByteArray("12:05:09 AM");
    QTest::newRow("midnight") << 2024 << 7 << 3 << 0 << 0 << 0 << QByteArray("07/03/2024") << QByteArray("12:00:00 AM");
    QTest::newRow("one in the morning") << 2024 << 7 << 3 << 1 << 0 << 0 << QByteArray("07/03/2024")
                                        << QByteArray("01:00:00 AM");
    QTest::newRow("morning, one-digit fields")
        << 2025 << 1 << 5 << 9 << 7 << 5 << QByteArray("01/05/2025") << QByteArray("09:07:05 AM");
    QTest::newRow("last second before noon")
        << 2024 << 7 << 3 << 11 << 59 << 59 << QByteArray("07/03/2024") << QByteArray("11:59:59 AM");
    // Noon keeps its 12 and only changes to PM; from 13 on, 12 is subtracted, so 13 gives 01.
    QTest::newRow("noon") << 2024 << 7 << 3 << 12 << 0 << 0 << QByteArray("07/03/2024") << QByteArray("12:00:00 PM");
    QTest::newRow("one in the afternoon")
        << 2024 << 7 << 3 << 13 << 0 << 0 << QByteArray("07/03/2024") << QByteArray("01:00:00 PM");
    QTest::newRow("last second of the day")
        << 2024 << 12 << 31 << 23 << 59 << 59 << QByteArray("12/31/2024") << QByteArray("11:59:59 PM");
    // Month and day are padded, the year is not: 999 stays three digits, and 10000 below keeps all
    // five.
    QTest::newRow("year below 1000 has no leading zeros")
        << 999 << 2 << 28 << 8 << 0 << 0 << QByteArray("02/28/999") << QByteArray("08:00:00 AM");
    QTest::newRow("five-digit year") << 10000 << 1 << 1 << 0 << 0 << 0 << QByteArray("01/01/10000")
                                     << QByteArray("12:00:00 AM");
}

void TstClockTexts::formats()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);

    const ClockTexts texts = FormatClockTexts(Fixtures::LocalFields(year, month, day, hour, minute, second));
    QCOMPARE(texts.date, date);
    QCOMPARE(texts.time, time);
}

QTEST_APPLESS_MAIN(TstClockTexts)
#include "tst_clocktexts.moc"
