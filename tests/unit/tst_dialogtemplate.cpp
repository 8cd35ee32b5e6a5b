// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"

#include <QTest>
#include <set>

// Checks the geometry of the main dialog without opening a window. DialogUnits turns dialog units
// into pixels, FitCaption enlarges a control whose caption does not fit, unless that would disturb
// its neighbours, and the main template must hold each identified control once and inside the
// window. The first two run from data rows, the last walks the template itself.
class TstDialogTemplate : public QObject {
    Q_OBJECT
private slots:
    void dialogUnits_data();
    void dialogUnits();
    void fitCaption_data();
    void fitCaption();
    void mainTemplateHoldsEveryControlOnce();
};

void TstDialogTemplate::dialogUnits_data()
{
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");
    // The classic 8-point dialog font: 6 x 13; 4 x 8 units are one average character.
    QTest::newRow("6x13, one character") << 6 << 13 << QRect(4, 8, 4, 8) << QRect(6, 13, 6, 13);
    // x is 184 * 6 / 4 = 276 and y is 122 * 13 / 8 = 198.25, so 198; the width 33 * 6 / 4 = 49.5
    // becomes 50.
    QTest::newRow("6x13, Add button") << 6 << 13 << QRect(184, 122, 33, 14) << QRect(276, 198, 50, 23);
    QTest::newRow("7x17, halves round up") << 7 << 17 << QRect(2, 4, 6, 12) << QRect(4, 9, 11, 26);
    QTest::newRow("7x14, main window") << 7 << 14 << QRect(0, 0, 530, 220) << QRect(0, 0, 928, 385);
    QTest::newRow("8x16, twice the font") << 8 << 16 << QRect(10, 10, 20, 20) << QRect(20, 20, 40, 40);
}

void TstDialogTemplate::dialogUnits()
{
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    const DialogUnits converter(baseX, baseY);
    QCOMPARE(converter.Rect(units.x(), units.y(), units.width(), units.height()), pixels);
}

void TstDialogTemplate::fitCaption_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("needed");
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<QList<QRect>>("frames");
    QTest::addColumn<QRect>("placed");

    const QRect label(100, 50, 30, 14);
    const QRect box(90, 40, 100, 40);
    QTest::newRow("fits: unchanged") << label << QSize(25, 14) << QList<QRect>() << QList<QRect> { box } << label;
    QTest::newRow("too narrow, room to the right: widened")
        << label << QSize(36, 14) << QList<QRect> { QRect(140, 50, 20, 14) } << QList<QRect> { box }
        << QRect(100, 50, 36, 14);
    // Widened to 36, the label would end at 136, past the edit's left edge at 133; in the row
    // above the neighbour starts at 140.
    QTest::newRow("widening would overlap the edit beside it: unchanged")
        << label << QSize(36, 14) << QList<QRect> { QRect(133, 48, 40, 18) } << QList<QRect> { box } << label;
    // The label would end at 195, but the frame around it ends at 190.
    QTest::newRow("widening would cross its group box's frame: unchanged")
        << label << QSize(95, 14) << QList<QRect>() << QList<QRect> { box } << label;
    QTest::newRow("widening would run into another group box: unchanged")
        << label << QSize(60, 14) << QList<QRect>() << QList<QRect> { QRect(150, 30, 50, 60) } << label;
    // The 6 missing pixels are split evenly, so the top moves up by 3, from 50 to 47.
    QTest::newRow("too low: taller about its centre")
        << QRect(100, 50, 60, 10) << QSize(60, 16) << QList<QRect>() << QList<QRect> { box } << QRect(100, 47, 60, 16);
    // This neighbour at 120 already lies inside the label, which ends at 130, so only new overlaps
    // count.
    QTest::newRow("an overlap the template already has does not block it")
        << label << QSize(36, 14) << QList<QRect> { QRect(120, 50, 5, 5) } << QList<QRect> { box }
        << QRect(100, 50, 36, 14);
}

void TstDialogTemplate::fitCaption()
{
    QFETCH(QRect, rect);
    QFETCH(QSize, needed);
    QFETCH(QList<QRect>, others);
    QFETCH(QList<QRect>, frames);
    QFETCH(QRect, placed);
    const std::vector<QRect> otherRects(others.begin(), others.end());
    const std::vector<QRect> frameRects(frames.begin(), frames.end());
    QCOMPARE(FitCaption(rect, needed, otherRects, frameRects), placed);
}

void TstDialogTemplate::mainTemplateHoldsEveryControlOnce()
{
    std::set<int> ids;
    int withoutId = 0;
    for (const ControlTemplate& item : MainDialogTemplate()) {
        if (item.id < 0) {
            ++withoutId;
            continue;
        }
        // insert() reports false in second when the id is already in the set.
        QVERIFY2(ids.insert(item.id).second, qPrintable(QStringLiteral("control %1 twice").arg(item.id)));
        // Inside the window.
        QVERIFY(item.x >= 0 && item.y >= 0);
        // A control may touch the right or bottom edge, as x plus width is the first pixel outside
        // it.
        QVERIFY(item.x + item.width <= kMainDialogWidth && item.y + item.height <= kMainDialogHeight);
    }
    QCOMPARE(MainDialogTemplate().size(), std::size_t { 40 });
    // Twelve group boxes and the two static texts carry no id.
    QCOMPARE(withoutId, 14);
    // The 26 identified controls and the 14 without an id make up the 40, so a control added to
    // the template changes these counts too.
    QCOMPARE(ids.size(), std::size_t { 26 });
}

QTEST_APPLESS_MAIN(TstDialogTemplate)
#include "tst_dialogtemplate.moc"
