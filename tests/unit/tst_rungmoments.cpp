// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RungMoments.h"

#include <QTest>

namespace {
constexpr std::int64_t kDay = 86400;
// 07/03/2024 07:00:00 AM, wall.
constexpr std::int64_t kSeven = 1719964800 + 7 * 3600;
}

class TstRungMoments : public QObject {
    Q_OBJECT
private slots:
    void eachMomentRingsOnce();
    void keepsOnlyWhatAClockCanShowAgain();
    void anEarlierRunsWatchCountsAsRung_data();
    void anEarlierRunsWatchCountsAsRung();
};

void TstRungMoments::eachMomentRingsOnce()
{
    RungMoments rung;
    QVERIFY(rung.Claim(1, kSeven));
    QVERIFY(!rung.Claim(1, kSeven));
    QVERIFY(rung.Claim(2, kSeven));
    QVERIFY(rung.Claim(1, kSeven - kDay));
    QVERIFY(rung.Rang(1, kSeven - kDay));
    QVERIFY(!rung.Rang(1, kSeven + kDay));
    QCOMPARE(rung.MomentsOf(1), std::vector<std::int64_t>({ kSeven - kDay, kSeven }));
    QVERIFY(rung.MomentsOf(3).empty());
}

void TstRungMoments::keepsOnlyWhatAClockCanShowAgain()
{
    // A thousand daily alarms, and a thousand one-time ones that leave, for ten years.
    RungMoments rung;
    std::size_t most = 0;
    for (std::int64_t day = 0; day < 3650; ++day) {
        for (AlarmEventArray::Id id = 1; id <= 1000; ++id) {
            const std::int64_t wall = kSeven + day * kDay + static_cast<std::int64_t>(id);
            QVERIFY(rung.Claim(id, wall));
            QVERIFY(rung.Claim(1'000'000 + static_cast<AlarmEventArray::Id>(day) * 1000 + id, wall));
            rung.Forget(wall);
        }
        most = std::max(most, rung.Size());
    }
    // Two days are kept, and what a day's claims pay for before a sweep: a few days' worth, ever.
    QVERIFY2(most <= 2 * 1000 * 6, qPrintable(QString::number(most)));
    // What the last days rang is still known; what a clock set back by more cannot show is not.
    const std::int64_t last = kSeven + 3649 * kDay + 1;
    QVERIFY(rung.Rang(1, last));
    QVERIFY(rung.Rang(1, last - kDay));
    rung.Forget(last + 3 * kDay);
    QCOMPARE(rung.Size(), std::size_t(0));
}

void TstRungMoments::anEarlierRunsWatchCountsAsRung_data()
{
    QTest::addColumn<AlarmEventArray::Id>("id");
    QTest::addColumn<qint64>("wall");
    QTest::addColumn<bool>("rang");
    // Alarms 10 to 20 were watched up to 07:00, but for 06:00 to 06:30.
    QTest::newRow("watched") << AlarmEventArray::Id(10) << qint64(kSeven - 60) << true;
    QTest::newRow("up to its last second") << AlarmEventArray::Id(20) << qint64(kSeven) << true;
    QTest::newRow("after it") << AlarmEventArray::Id(15) << qint64(kSeven + 1) << false;
    QTest::newRow("in what it left untold") << AlarmEventArray::Id(15) << qint64(kSeven - 2700) << false;
    QTest::newRow("an alarm added since") << AlarmEventArray::Id(21) << qint64(kSeven - 60) << false;
    QTest::newRow("further back than a clock shows again")
        << AlarmEventArray::Id(10) << qint64(kSeven - 3 * kDay) << false;
}

void TstRungMoments::anEarlierRunsWatchCountsAsRung()
{
    QFETCH(AlarmEventArray::Id, id);
    QFETCH(qint64, wall);
    QFETCH(bool, rang);
    RungMoments rung;
    rung.SetEarlierRun(10, 20, kSeven, WallRange { kSeven - 3600, kSeven - 1800 });
    QCOMPARE(rung.Rang(id, wall), rang);
    QCOMPARE(rung.Claim(id, wall), !rang);
    rung.ClearEarlierRun();
    QCOMPARE(rung.Rang(id, wall), !rang);
}

QTEST_APPLESS_MAIN(TstRungMoments)
#include "tst_rungmoments.moc"
