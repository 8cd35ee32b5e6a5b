// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AutoKillInterval.h"

#include <QTest>

#include <limits>

// Checks the conversion of a kill time in minutes to a timer interval in milliseconds, one data
// row at a time. Negative minutes, and products that an int cannot hold, must give the largest
// int.
class TstAutoKillInterval : public QObject {
    Q_OBJECT
private slots:
    void interval_data();
    void interval();
};

void TstAutoKillInterval::interval_data()
{
    QTest::addColumn<int>("killMinutes");
    QTest::addColumn<int>("ms");
    const int longest = std::numeric_limits<int>::max();
    QTest::newRow("one minute") << 1 << 60000;
    QTest::newRow("sixty minutes") << 60 << 3600000;
    QTest::newRow("zero: at once") << 0 << 0;
    // 35791 * 60000 = 2147460000 still fits below 2147483647, while 35792 * 60000 = 2147520000
    // does not.
    QTest::newRow("the largest that fits") << 35791 << 2147460000;
    QTest::newRow("one more: the longest timer") << 35792 << longest;
    QTest::newRow("largest 32-bit value") << std::numeric_limits<int>::max() << longest;
    QTest::newRow("negative: the longest timer") << -5 << longest;
}

void TstAutoKillInterval::interval()
{
    QFETCH(int, killMinutes);
    QFETCH(int, ms);
    QCOMPARE(AutoKillIntervalMs(killMinutes), ms);
}

QTEST_APPLESS_MAIN(TstAutoKillInterval)
#include "tst_autokillinterval.moc"
