// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/QtTimers.h"

#include <QTest>

// Checks two pure calculations with fixed times in milliseconds, so no clock or event loop is
// needed. Each data function lists inputs with the expected result, and its test makes one call
// per row.
class TstTimerDelays : public QObject {
    Q_OBJECT
private slots:
    void secondAligned_data();
    void secondAligned();
    void nextDue_data();
    void nextDue();
};

void TstTimerDelays::secondAligned_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<int>("delayMs");
    // Two milliseconds past the next whole second.
    QTest::newRow("on the boundary: a whole second") << qint64(1'700'000'000'000) << 1002;
    // 998 ms remain to the next second, plus 2 gives 1000.
    QTest::newRow("just after a boundary") << qint64(1'700'000'000'002) << 1000;
    QTest::newRow("half way") << qint64(1'700'000'000'500) << 502;
    QTest::newRow("just before a boundary") << qint64(1'700'000'000'999) << 3;
    // The next whole second is 0, so 250 + 2. A plain % keeps the minus sign and would give 1252.
    QTest::newRow("before the epoch") << qint64(-250) << 252;
    QTest::newRow("the epoch") << qint64(0) << 1002;
}

void TstTimerDelays::secondAligned()
{
    QFETCH(qint64, nowMs);
    QFETCH(int, delayMs);
    QCOMPARE(SecondAlignedDelayMs(nowMs), delayMs);
}

void TstTimerDelays::nextDue_data()
{
    QTest::addColumn<qint64>("dueMs");
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<qint64>("nextMs");
    QTest::newRow("on time") << qint64(1000) << qint64(1000) << 1000 << qint64(2000);
    // The next expiry counts from the due time: 1000 + 1000, not 1040 + 1000.
    QTest::newRow("late: no drift") << qint64(1000) << qint64(1040) << 1000 << qint64(2000);
    // Here 1000 + 1000 is no longer after now, so the interval counts from now.
    QTest::newRow("a whole interval late: from now") << qint64(1000) << qint64(2000) << 1000 << qint64(3000);
    QTest::newRow("many intervals late: one expiry, not a burst")
        << qint64(1000) << qint64(9500) << 1000 << qint64(10500);
    QTest::newRow("snooze of an hour") << qint64(0) << qint64(3) << 3'600'000 << qint64(3'600'000);
}

void TstTimerDelays::nextDue()
{
    QFETCH(qint64, dueMs);
    QFETCH(qint64, nowMs);
    QFETCH(int, intervalMs);
    QFETCH(qint64, nextMs);
    QCOMPARE(NextDueMs(dueMs, nowMs, intervalMs), nextMs);
}

QTEST_APPLESS_MAIN(TstTimerDelays)
#include "tst_timerdelays.moc"
