// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowFixture.h"
#include "ui/AppIcon.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>

// The program's icon looks exactly as an icon made from its SVG file: at the window icon's sizes,
// whose pixels were rendered at build time, and at every other size and mode.
class TstAppIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pixmapsAsTheSvgs_data();
    void pixmapsAsTheSvgs();
    void paintsAsTheSvg_data();
    void paintsAsTheSvg();
    void windowSystemAsksTheSameSizes();

private:
    void windowReadsNoImageToBeBuilt();
    QIcon svg;
};

void TstAppIcon::initTestCase()
{
    // Before any other icon or image is read, so that the window is the first to look for plugins.
    windowReadsNoImageToBeBuilt();
    QVERIFY(!AppIcon().isNull());
    svg = QIcon(QStringLiteral(":/belvane/belvane.svg"));
    QVERIFY2(!svg.pixmap(16).isNull(), "the SVG icon engine renders the icon");
}

void TstAppIcon::pixmapsAsTheSvgs_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QIcon::State>("state");
    QTest::newRow("16, rendered ahead") << QSize(16, 16) << QIcon::Normal << QIcon::Off;
    QTest::newRow("32, rendered ahead") << QSize(32, 32) << QIcon::Normal << QIcon::Off;
    QTest::newRow("64, rendered ahead") << QSize(64, 64) << QIcon::Normal << QIcon::Off;
    QTest::newRow("128, rendered ahead") << QSize(128, 128) << QIcon::Normal << QIcon::Off;
    QTest::newRow("22, a tray's size") << QSize(22, 22) << QIcon::Normal << QIcon::Off;
    QTest::newRow("256, larger than any ahead") << QSize(256, 256) << QIcon::Normal << QIcon::Off;
    QTest::newRow("32 by 16 keeps the square") << QSize(32, 16) << QIcon::Normal << QIcon::Off;
    QTest::newRow("32 disabled") << QSize(32, 32) << QIcon::Disabled << QIcon::Off;
    QTest::newRow("16 selected") << QSize(16, 16) << QIcon::Selected << QIcon::Off;
    QTest::newRow("64 active") << QSize(64, 64) << QIcon::Active << QIcon::Off;
    QTest::newRow("32 on") << QSize(32, 32) << QIcon::Normal << QIcon::On;
}

void TstAppIcon::pixmapsAsTheSvgs()
{
    QFETCH(QSize, size);
    QFETCH(QIcon::Mode, mode);
    QFETCH(QIcon::State, state);
    const QIcon icon = AppIcon();
    QCOMPARE(icon.actualSize(size, mode, state), svg.actualSize(size, mode, state));
    const QImage expected = svg.pixmap(size, mode, state).toImage();
    QVERIFY(!expected.isNull());
    QCOMPARE(icon.pixmap(size, mode, state).toImage(), expected);
    // Asked again, from what the icon keeps.
    QCOMPARE(icon.pixmap(size, mode, state).toImage(), expected);
}

void TstAppIcon::paintsAsTheSvg_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("32 at an offset") << QSize(48, 48) << QRect(8, 8, 32, 32);
    QTest::newRow("wide rect, centred square") << QSize(60, 30) << QRect(0, 0, 60, 30);
}

void TstAppIcon::paintsAsTheSvg()
{
    QFETCH(QSize, canvas);
    QFETCH(QRect, rect);
    const auto painted = [&](const QIcon& icon) {
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, rect);
        return image;
    };
    QCOMPARE(painted(AppIcon()), painted(svg));
}

void TstAppIcon::windowSystemAsksTheSameSizes()
{
    // No sizes of its own, as the SVG engine: the window icon is then made of 16, 32, 64 and 128.
    QCOMPARE(AppIcon().availableSizes(), svg.availableSizes());
}

void TstAppIcon::windowReadsNoImageToBeBuilt()
{
    // Reading any image loads every image-format plugin first (1 to 2 ms of the start-up); the
    // window's pictures are drawn or rendered ahead, the menu bar's overflow icon is read if shown.
    const auto formatPluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    };
    QVERIFY(!formatPluginsLoaded());
    WindowFixture w;
    QVERIFY(!formatPluginsLoaded());
    // They are found at their first use, for the SVG icon engine and the image formats.
    QVERIFY(QImageReader::supportedImageFormats().contains("svg"));
    QVERIFY2(!w.dlg.windowIcon().pixmap(QSize(22, 22)).isNull(), "the icon renders at a size not rendered ahead");
}

QTEST_MAIN(TstAppIcon)
#include "tst_appicon.moc"
