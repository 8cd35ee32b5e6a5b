// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/FormDriver.h"
#include "support/OffscreenScreens.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <set>

namespace {
// The screens the offscreen platform is given (see main).
constexpr OffscreenScreen kScreens[] = {
    { "desktop", 1920, 1080, 96 },
    { "laptop", 1280, 800, 96 },
    { "netbook", 1024, 600, 96 },
    { "x1.5", 1920, 1200, 144 },
    { "x2", 2560, 1600, 192 },
    // Last, so that a window too wide for it has no neighbour to be counted to.
    { "small", 800, 480, 96 },
};

// Looks a screen up by the name that kScreens gave it. The search runs over the live list, so it
// works only once the application exists and the platform has taken those screens.
QScreen* Screen(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    // Ends the run instead of returning null, so callers use the result without a check. A
    // misspelt name in a data row stops here with that name in the message.
    qFatal("no screen %s", qPrintable(name));
}

// The application font at a pixel size: 12 is 9 points at 96 DPI, 18 at 144 DPI, 24 at 192 DPI.
void SetFontPixels(int pixels)
{
    // Works on a copy of the current font, so the family and weight stay and only the size
    // changes. The change is application-wide and lasts until cleanup() puts the old font back.
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    QApplication::setFont(font);
}

// A dark palette as a dark Fusion colour scheme gives it. Its disabled button text is the enabled
// one, as some desktop themes leave it.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xee);
    // The disabled group gets the same colours as the other two. A button that merely takes its
    // text colour from this palette therefore looks the same enabled and disabled, which is what
    // the caption test needs.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, window.lighter(150));
        dark.setColor(group, QPalette::Dark, window.darker(150));
    }
    return dark;
}

// Perceived brightness from 0 for black to 1 for white; the three weights add up to 1. The dark
// palette's window grey 0x35 gives 53 / 255, about 0.21, and its text 0xee gives about 0.93, so
// the two differ by about 0.73.
qreal Luma(const QColor& c)
{
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// The largest difference in brightness between a colour and any pixel of an image's rectangle.
qreal MaxContrast(const QImage& image, const QRect& pixels, const QColor& against)
{
    qreal most = 0;
    // Clipping keeps the loops off pixels the image does not have. A rectangle wholly outside
    // gives an empty one, the loops do not run and the result is 0, which fails a test that asks
    // for more than a threshold.
    const QRect inside = pixels.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = qMax(most, qAbs(Luma(image.pixelColor(x, y)) - Luma(against)));
    }
    return most;
}

// Turns a widget's logical rectangle into pixels of its grabbed image, which is larger by the
// device pixel ratio. At ratio 2 a 13x13 indicator at 2,3 becomes 26x26 at 4,6. Position and size
// are each rounded on their own.
QRect DevicePixels(const QRect& logical, qreal ratio)
{
    return { qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
        qRound(logical.height() * ratio) };
}

// The main window on the fake platform, shown on a screen of the test's choice.
struct Window {
    // The application font and palette must be set before this runs, because the window is built,
    // fitted and shown here. Tests that change them do so first.
    explicit Window(const QString& screenName = QStringLiteral("desktop"))
    {
        QScreen* screen = Screen(screenName);
        dlg.setScreen(screen);
        // The top left corner of the available area puts the window on the wanted screen before it
        // is shown, so the fit is made against that screen and not the default one.
        dlg.move(screen->availableGeometry().topLeft());
        dlg.show();
        // Makes the window the active one, so that QApplication::focusWidget() has a control to
        // return. The walks along the tab order start from it.
        dlg.activateWindow();
        // The fit to the screen, then the scroll bars' layout for the size it gave.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The widget the controls sit on, found as the parent of one of them. Its size is that of the
    // whole form, however little of it the scroll area shows.
    QWidget* Client() const { return dlg.Control(IDC_ADD)->parentWidget(); }
    QScrollArea* Scroller() const { return dlg.findChild<QScrollArea*>(); }

    // Members are built in this order and destroyed in reverse: the dialog takes the platform in
    // its constructor and the driver takes the dialog, so each needs the one above it for as long
    // as it lives.
    FakePlatform fake;
    CAlarmDlg dlg { fake.Get() };
    FormDriver form { dlg };
};

// The controls Tab visits, from the one with the focus round to it again.
std::vector<QWidget*> TabWalk()
{
    std::vector<QWidget*> visited;
    std::set<QWidget*> seen;
    // The insertion does two jobs: it records the control and reports whether it was new. The walk
    // ends at the first control met twice, or when nothing has the focus, so it also ends if Tab
    // is stuck on one control. No control is listed twice.
    for (QWidget* at = QApplication::focusWidget(); at && seen.insert(at).second; at = QApplication::focusWidget()) {
        visited.push_back(at);
        // The key is sent to the control itself, so the focus moves the way it does for a user and
        // the loop reads the new holder afterwards. The walk leaves the focus on a control already
        // listed.
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return visited;
}
}

// Qt Test calls the private slots by name: a test runs once for each row of the function with its
// name and _data after it, or once if there is none. init() and cleanup() surround each of these
// runs, so a font or palette set for one row does not reach the next.
class TstLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void logViewerGrowsWithItsText();
    void logViewerStartsInsideASmallScreen();
    void textBoxesKeepTheirFrames_data();
    void textBoxesKeepTheirFrames();
    void indicatorsStandOutOnADarkPalette_data();
    void indicatorsStandOutOnADarkPalette();
    void gridAndDisabledButtonsReadOnADarkPalette();
    void everyTabStopShowsTheFocus_data();
    void everyTabStopShowsTheFocus();
    void listMarksItsCurrentRowWhileFocused();

private:
    QFont startFont;
    QPalette startPalette;
};

void TstLayout::init()
{
    // Font and palette belong to the application, not to a window, so they outlive the test that
    // changes them and are kept here for cleanup().
    startFont = QApplication::font();
    startPalette = QApplication::palette();
}

void TstLayout::cleanup()
{
    // Restored before the check below, because a failing QVERIFY leaves the function at once and
    // would carry the changed font and palette into the next test.
    QApplication::setFont(startFont);
    QApplication::setPalette(startPalette);
    // The windows are locals of the test functions and must be gone by now. One still alive would
    // be a leak, and could take the focus from the next test's window.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstLayout::windowFitsTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("fontPixels");
    // Whether the window is expected to be too large for the screen and so to scroll. The font
    // grows the form, which is why one screen appears with both answers: the desktop holds it at
    // 12 and 18 pixels but not at 24.
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("1920x1080, 96 DPI") << "desktop" << 12 << false;
    QTest::newRow("1920x1080, 144 DPI") << "desktop" << 18 << false;
    QTest::newRow("1920x1080, 192 DPI") << "desktop" << 24 << true;
    QTest::newRow("1280x800, 96 DPI") << "laptop" << 12 << false;
    QTest::newRow("1280x800, 144 DPI") << "laptop" << 18 << true;
    QTest::newRow("1280x800, 192 DPI") << "laptop" << 24 << true;
    QTest::newRow("1024x600, 96 DPI") << "netbook" << 12 << false;
    QTest::newRow("1024x600, 144 DPI") << "netbook" << 18 << true;
    QTest::newRow("800x480, 96 DPI") << "small" << 12 << true;
    QTest::newRow("800x480, 192 DPI") << "small" << 24 << true;
    // Sizes in these last two names are logical. The screen has 1920x1200 pixels at 144 DPI, which
    // is 1.5 times 96, and 1920 / 1.5 by 1200 / 1.5 is 1280x800. The 2560x1600 screen at twice 96
    // DPI comes to the same.
    QTest::newRow("1280x800 at scale 1.5, 96 DPI") << "x1.5" << 12 << false;
    QTest::newRow("1280x800 at scale 2, 144 DPI") << "x2" << 18 << true;
}

void TstLayout::windowFitsTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, fontPixels);
    QFETCH(bool, scrolls);
    // Comes before the window, whose size follows from the font it is built with.
    SetFontPixels(fontPixels);
    Window w(screen);
    const QRect available = Screen(screen)->availableGeometry();

    // The whole window, title bar included, is on the screen.
    QVERIFY2(available.contains(w.dlg.frameGeometry()),
        qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                       .arg(w.dlg.frameGeometry().x())
                       .arg(w.dlg.frameGeometry().y())
                       .arg(w.dlg.frameGeometry().width())
                       .arg(w.dlg.frameGeometry().height())
                       .arg(available.width())
                       .arg(available.height())));
    QWidget* client = w.Client();
    QWidget* viewport = w.Scroller()->viewport();
    // The size at which nothing would need to scroll: the whole form with the menu bar above it.
    // The checks below compare the real window with it.
    const QSize natural(client->width(), client->height() + w.dlg.MenuBar()->height());
    // Any difference from the natural size counts as scrolling, in either direction. A window that
    // merely grew for no reason would fail the rows that expect false.
    QCOMPARE(w.dlg.size() != natural, scrolls);
    // Where it fits, the window has the template's fixed size; else it may grow until nothing scrolls.
    QCOMPARE(w.dlg.minimumSize() == natural && w.dlg.maximumSize() == natural, !scrolls);
    // expandedTo takes the larger width and the larger height, so the equality holds just when the
    // maximum is at least the natural size both ways. A maximum of 900x500 for a natural 800x600
    // would become 900x600 and fail.
    QVERIFY(w.dlg.maximumSize().expandedTo(natural) == w.dlg.maximumSize());
    // Only a direction that cannot show whole scrolls: the other makes room for the scroll bar.
    const QSize frame = w.dlg.frameGeometry().size() - w.dlg.size();
    // A horizontal bar takes this much height from the view, so it can make the vertical one
    // necessary. With a natural height of 570, a frame of 20 and 600 available, 590 fits; a bar of
    // 16 makes it 606, and the form must scroll down as well.
    const int bar = w.dlg.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w.Scroller());
    QCOMPARE(w.Scroller()->horizontalScrollBar()->isVisible(), natural.width() + frame.width() > available.width());
    QCOMPARE(w.Scroller()->verticalScrollBar()->isVisible(),
        natural.height() + frame.height() > available.height()
            || (w.Scroller()->horizontalScrollBar()->isVisible()
                && natural.height() + bar + frame.height() > available.height()));
    // What does not show can be scrolled to, to the last pixel.
    QVERIFY(viewport->width() + w.Scroller()->horizontalScrollBar()->maximum() >= client->width());
    // The scroll bar's maximum is how far the form can move, so the view's height plus that must
    // reach the form's end. A form 700 high in a view of 400 needs a maximum of at least 300.
    QVERIFY(viewport->height() + w.Scroller()->verticalScrollBar()->maximum() >= client->height());
    // Every control Tab reaches is in sight while it has the focus.
    const std::vector<QWidget*> stops = TabWalk();
    // Guards the loop below, which would pass without checking much if the walk had broken off
    // early.
    QVERIFY(stops.size() > 10);
    for (QWidget* control : stops) {
        // TabWalk() has moved the focus on, so each control is given it again. The Tab reason
        // makes it arrive as it would from the keyboard, and the window has to scroll to it.
        control->setFocus(Qt::TabFocusReason);
        // Wholly, or nearly as much of it as the view can hold (the list at a large font on a small screen).
        const QRect shown
            = QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()).intersected(viewport->rect());
        // The most of the control that could show: the smaller of control and view in each
        // direction. A 700x300 list in a 780x200 view gives 700x200, and 640x185 of it in sight
        // passes, since nine tenths are 630 and 180.
        const QSize most = control->size().boundedTo(viewport->size());
        const bool inSight = shown.size() == most
            || (shown.width() >= most.width() * 9 / 10 && shown.height() >= most.height() * 9 / 10);
        QVERIFY2(inSight, qPrintable(control->objectName() + QStringLiteral(" is out of sight")));
    }
}

void TstLayout::logViewerGrowsWithItsText()
{
    CMyDialog viewer("Alert Logs", "04/27/2003 at 07:05:00 PM : Take the pills", "Update Logs", "Close Logs");
    viewer.show();
    // The sizes read next are only final once the events of the first showing have been handled.
    QCoreApplication::processEvents();
    const QSize start = viewer.size();
    const QRect text = viewer.textEdit->geometry();
    const QRect ok = viewer.okButton->geometry();
    const QRect cancel = viewer.cancelButton->geometry();
    // The size it opens with is also its smallest, so the layout below only ever has to grow. The
    // next check makes sure that growing is not blocked by a fixed maximum.
    QCOMPARE(viewer.minimumSize(), start);
    QVERIFY(viewer.maximumSize().width() > 2 * start.width());

    // The two amounts differ, so a mix-up of width and height would show in the checks that
    // follow.
    viewer.resize(start + QSize(300, 200));
    QCoreApplication::processEvents();
    // The text box takes the whole gain: its top left corner stays, and its right and bottom edges
    // move by the 300 and 200 the window grew.
    QCOMPARE(viewer.textEdit->geometry(), text.adjusted(0, 0, 300, 200));
    // The buttons keep their distance to the bottom edge and stay centred under the text.
    QCOMPARE(viewer.okButton->geometry(), ok.translated(150, 200));
    // Half of the added 300 is 150. Both buttons move by the same amount, so the gap between them
    // stays as it was.
    QCOMPARE(viewer.cancelButton->geometry(), cancel.translated(150, 200));
    QVERIFY(viewer.rect().contains(viewer.cancelButton->geometry()));
}

void TstLayout::logViewerStartsInsideASmallScreen()
{
    // The largest font in these tests on the smallest screen, where the viewer's usual size is
    // least likely to fit.
    SetFontPixels(24);
    CMyDialog viewer("Alert Logs", "", "Update Logs", "Close Logs");
    QScreen* small = Screen(QStringLiteral("small"));
    viewer.setScreen(small);
    viewer.move(small->availableGeometry().topLeft());
    viewer.show();
    QCoreApplication::processEvents();
    // The frame includes the title bar, so a viewer whose client area alone fits would still fail.
    QVERIFY(small->availableGeometry().contains(viewer.frameGeometry()));
    // Being on the screen is not enough: a window cut down to fit could push its buttons past its
    // own lower edge.
    QVERIFY(viewer.rect().contains(viewer.okButton->geometry()));
}

void TstLayout::textBoxesKeepTheirFrames_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("fontPixels");
    // Scale and font vary apart from each other. A one-pixel line can be lost to rounding at scale
    // 1.5, or be covered by contents that a larger font has enlarged.
    QTest::newRow("scale 1") << "desktop" << 12;
    QTest::newRow("scale 1, 144 DPI font") << "desktop" << 18;
    QTest::newRow("scale 1.5") << "x1.5" << 12;
    QTest::newRow("scale 2") << "x2" << 12;
}

void TstLayout::textBoxesKeepTheirFrames()
{
    QFETCH(QString, screen);
    QFETCH(int, fontPixels);
    SetFontPixels(fontPixels);
    CMyDialog prompt("Alert Logs", "", "Update Logs", "Close Logs");
    prompt.setScreen(Screen(screen));
    prompt.move(Screen(screen)->availableGeometry().topLeft());
    // Both windows stay open together, because the loop below checks a box of each: the prompt's
    // text edit and the main window's list.
    prompt.show();
    Window w(screen);
    QCoreApplication::processEvents();

    for (QWidget* box : std::initializer_list<QWidget*> { prompt.textEdit, w.form.List() }) {
        // The grab is drawn at the screen's scale, so all coordinates below are taken from the
        // image and not from the widget. At scale 2 the image has twice the widget's width in
        // pixels.
        const QImage image = box->grab().toImage();
        const QColor base = box->palette().color(QPalette::Base);
        const int last = image.height() - 1;
        const int right = image.width() - 1;
        // The middle of each edge, where the frame's line runs.
        const struct {
            const char* edge;
            QPoint at;
        } edges[] = {
            { "bottom", { image.width() / 3, last } },
            { "left", { 0, image.height() / 2 } },
            { "right", { right, image.height() / 2 } },
            { "top", { image.width() / 3, 0 } },
        };
        for (const auto& edge : edges) {
            const QColor pixel = image.pixelColor(edge.at);
            // The difference counts in both directions, so a line may be lighter or darker than
            // the background. On white, 0.08 asks for a grey of 234 or less: 21 / 255 is about
            // 0.082, while 20 / 255 is about 0.078.
            QVERIFY2(qAbs(Luma(pixel) - Luma(base)) > 0.08,
                qPrintable(
                    QStringLiteral("%1's %2 edge is %3").arg(box->metaObject()->className(), edge.edge, pixel.name())));
        }
    }
}

void TstLayout::indicatorsStandOutOnADarkPalette_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("renamed"); // under a desktop's style over Fusion, named otherwise
    // The two kinds of indicator are drawn as different style elements, so each is tested at both
    // scales and again over the renamed style.
    QTest::newRow("check box, scale 1") << "desktop" << IDC_AUTO_ALERT << false;
    QTest::newRow("radio button, scale 1") << "desktop" << IDC_DAILY << false;
    QTest::newRow("check box, scale 2") << "x2" << IDC_AUTO_KILL << false;
    QTest::newRow("radio button, scale 2") << "x2" << IDC_WEEKLY << false;
    QTest::newRow("check box, a style of another name") << "desktop" << IDC_AUTO_ALERT << true;
    QTest::newRow("radio button, a style of another name") << "desktop" << IDC_DAILY << true;
}

void TstLayout::indicatorsStandOutOnADarkPalette()
{
    QFETCH(QString, screen);
    QFETCH(int, id);
    QFETCH(bool, renamed);
    // As qt6ct's style is: a proxy over Fusion, which the program's style then sits on.
    class RenamedStyle final : public QProxyStyle {
    public:
        // The proxy takes ownership of the Fusion style it is given, so nothing here has to delete
        // it.
        RenamedStyle()
            : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
        {
        }
    };
    // Runs on each way out, a failed QVERIFY included. It is declared before the window and so
    // runs after the window's destruction, and later tests find a plain Fusion style again.
    const auto restore = qScopeGuard([renamed] {
        if (renamed)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });
    if (renamed)
        QApplication::setStyle(new RenamedStyle);
    // Set after the style and before the window, so that the window is built with the style and
    // the colours under test.
    QApplication::setPalette(DarkPalette());
    Window w(screen);
    if (renamed) {
        // Confirms that the program's own proxy is installed directly over the renamed style;
        // without that these rows would test nothing new. RenamedStyle has no Q_OBJECT, so it
        // takes a dynamic_cast to recognise it.
        const auto* installed = qobject_cast<const QProxyStyle*>(QApplication::style());
        QVERIFY(installed && dynamic_cast<const RenamedStyle*>(installed->baseStyle()));
        QVERIFY(installed->baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0);
    }
    auto* button = qobject_cast<QAbstractButton*>(w.dlg.Control(id));
    // A check mark, a radio dot or a focus mark could supply the contrast by itself. The control
    // must be plain, so that only the outline is measured.
    QVERIFY(!button->isChecked() && !button->hasFocus());

    QStyleOptionButton option;
    option.initFrom(button);
    const bool box = qobject_cast<QCheckBox*>(button);
    // Asks the style where it draws the square or the circle, so the caption beside it stays out
    // of the measurement.
    const QRect indicator = button->style()->subElementRect(
        box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
    const QImage image = button->grab().toImage();
    const QRect pixels = DevicePixels(indicator, image.devicePixelRatio());
    // The unchecked indicator's outline against the window around it.
    const qreal contrast = MaxContrast(image, pixels, button->palette().color(QPalette::Window));
    // Against the dark window's 0.21 the outline needs a brightness above 0.46, a grey of about
    // 117. A darker line cannot pass, since even black is only 0.21 away.
    QVERIFY2(contrast > 0.25, qPrintable(QString::number(contrast)));
}

void TstLayout::gridAndDisabledButtonsReadOnADarkPalette()
{
    QApplication::setPalette(DarkPalette());
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/08/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("second"));
    QCoreApplication::processEvents();

    QTableView* list = w.form.List();
    const QImage rows = list->viewport()->grab().toImage();
    // The view draws a column's grid line in the column's last pixel, one to the left of where
    // column 1 starts. This window is on the screen at scale 1, so positions in the view are also
    // positions in the image.
    const int gridX = list->columnViewportPosition(1) - 1;
    qreal grid = 0;
    // One pixel is read in each row, two below its top to keep clear of the horizontal line
    // between rows. The stronger of the two counts.
    for (int row = 0; row < 2; ++row)
        grid = qMax(grid,
            MaxContrast(
                rows, QRect(gridX, list->rowViewportPosition(row) + 2, 1, 1), list->palette().color(QPalette::Base)));
    QVERIFY2(grid > 0.15, qPrintable(QString::number(grid)));

    // A disabled caption is dimmer than an enabled one, although the palette gives both one colour.
    const auto captionContrast = [](QPushButton* button) {
        const QImage face = button->grab().toImage();
        // Cuts four logical pixels off each side, so that the button's border does not count as
        // caption. What contrast is left comes from the text on the face.
        const int inset = qRound(4 * face.devicePixelRatio());
        // Both buttons are measured against the same active button colour, so their two results
        // can be compared.
        return MaxContrast(face, face.rect().adjusted(inset, inset, -inset, -inset),
            button->palette().color(QPalette::Active, QPalette::Button));
    };
    QPushButton* logs = w.form.Button(IDC_LOGS);
    QPushButton* snooze = w.form.Button(IDC_SNOOZE);
    // The comparison needs one button of each state, and a new form provides them: Logs enabled
    // and Snooze not.
    QVERIFY(logs->isEnabled() && !snooze->isEnabled());
    const qreal enabled = captionContrast(logs);
    const qreal disabled = captionContrast(snooze);
    // A ratio and not a fixed limit, since the strength of the text depends on font and
    // antialiasing. If the enabled caption reaches 0.72, the disabled one must stay below about
    // 0.50.
    QVERIFY2(disabled < 0.7 * enabled, qPrintable(QStringLiteral("%1 against %2").arg(disabled).arg(enabled)));
}

void TstLayout::everyTabStopShowsTheFocus_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("desktop palette") << false;
    QTest::newRow("dark palette") << true;
}

void TstLayout::everyTabStopShowsTheFocus()
{
    QFETCH(bool, dark);
    if (dark)
        QApplication::setPalette(DarkPalette());
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    // Once more with the next date, so that Add, the default button, is enabled and can take the focus.
    w.form.Type(IDC_DATE, QStringLiteral("03/08/2004"));
    QVERIFY(w.form.Button(IDC_ADD)->isEnabled() && w.form.Button(IDC_ADD)->isDefault());

    // The same walk as TabWalk(), done here because each control has to be grabbed both before and
    // after its Tab key.
    std::set<QWidget*> seen;
    int checked = 0;
    for (QWidget* control = QApplication::focusWidget(); control && seen.insert(control).second;
         control = QApplication::focusWidget()) {
        const QImage focused = control->grab().toImage();
        QTest::keyClick(control, Qt::Key_Tab);
        // If Tab left the focus where it was, both images would show the focused state and the
        // comparison would blame the drawing.
        QVERIFY(QApplication::focusWidget() != control);
        const QImage unfocused = control->grab().toImage();
        QVERIFY2(focused != unfocused, qPrintable(control->objectName() + QStringLiteral(" shows no focus")));
        ++checked;
    }
    // The walk may start anywhere and still pass the count below, so the two stops that matter
    // here are named: the default button and the list.
    QVERIFY(seen.count(w.form.Button(IDC_ADD)));
    QVERIFY(seen.count(w.form.List()));
    QVERIFY(checked > 10);
}

void TstLayout::listMarksItsCurrentRowWhileFocused()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    QTableView* list = w.form.List();
    // The click both selects the row and gives the list the focus, which is the first of the two
    // states compared.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, w.form.RowCentre(0));
    QVERIFY(list->hasFocus());
    // The full width of the one row, in the view's coordinates. Limiting the grab to it leaves out
    // changes elsewhere in the list.
    const QRect row(0, list->rowViewportPosition(0), list->viewport()->width(), list->rowHeight(0));
    const QImage focused = list->viewport()->grab(row).toImage();
    // Moves the focus away without touching the list. The row stays selected, so what differs
    // between the images comes from the focus.
    w.form.Edit(IDC_MESSAGE)->setFocus(Qt::TabFocusReason);
    QVERIFY(!list->hasFocus());
    const QImage unfocused = list->viewport()->grab(row).toImage();
    QVERIFY(focused != unfocused);
}

int main(int argc, char** argv)
{
    // Must come before the application object, because Qt sets up its platform and screens while
    // that is constructed. QTEST_MAIN would construct it with no chance to do this, hence the
    // written-out main.
    UseOffscreenScreens(kScreens);
    QApplication app(argc, argv);
    // Constructed after the application, since its members are a font and a palette. qExec returns
    // the number of failures, so the process ends with 0 only when nothing failed.
    TstLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layout.moc"
