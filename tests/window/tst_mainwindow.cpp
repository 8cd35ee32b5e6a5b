// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTest>
#include <set>

namespace {
using Access = CAlarmDlgTestAccess;

// The window as start-up leaves it: shown, active, with the keyboard focus where it starts.
struct ShownWindow : WindowFixture {
    // The base class does the start-up and owns both the fake platform and the window, which the
    // tests reach as fake and dlg.
    ShownWindow()
        : WindowFixture(Start::ShownAndActive)
    {
    }
    // Ends the whole run with qFatal when the control is absent or of another class, so callers
    // can use the result without a check. Without a template argument it accepts a widget of
    // whatever class.
    template <typename T = QWidget> T* At(int id) const
    {
        auto* widget = qobject_cast<T*>(dlg.Control(id));
        if (!widget)
            qFatal("control %d is missing or of another kind", id);
        return widget;
    }
    // The title is compared as stored, mnemonic sign included: ask for "&File", not "File".
    QMenu* Popup(const char* title) const
    {
        for (QAction* action : dlg.MenuBar()->actions()) {
            if (action->text() == QLatin1String(title))
                return action->menu();
        }
        qFatal("no menu %s", title);
    }
    // Searches the popups of the menu bar by command id. It reads top->menu() unchecked, so each
    // entry of the bar must have a popup.
    QAction* Command(int id) const
    {
        for (QAction* top : dlg.MenuBar()->actions()) {
            for (QAction* action : top->menu()->actions()) {
                if (action->data().toInt() == id)
                    return action;
            }
        }
        qFatal("no menu command %d", id);
    }
    // Opens a popup of the menu bar as a click on its title does, and closes it again.
    void OpenAndClose(QMenu* popup) const
    {
        // popup() returns at once, unlike exec(), so the menu can be hidden on the next line
        // without an event loop of its own. The signals of opening and closing are still sent.
        popup->popup(dlg.mapToGlobal(QPoint(0, 0)));
        popup->hide();
    }
};

// A control of template 102 that has no id, found by its class and caption.
QWidget* Unnamed(const CAlarmDlg& dlg, const QString& className, const QString& caption)
{
    // Goes through all descendants, not just direct children, so a control is found wherever it is
    // nested.
    for (QWidget* widget : dlg.findChildren<QWidget*>()) {
        // The class name must match exactly; a subclass does not count. It also keeps captions
        // apart that differ little, such as the group box "Time" and the label "Time:".
        if (QString::fromLatin1(widget->metaObject()->className()) != className)
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(widget); box && box->title() == caption)
            return widget;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text() == caption)
            return widget;
    }
    // The caller checks for null, so a missing group box or label fails its row and does not crash
    // the test.
    return nullptr;
}

QString Caption(const QWidget* widget)
{
    // Covers push buttons, check boxes and radio buttons in one cast, as all three derive from
    // QAbstractButton.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    // Edits, drop-down lists and the table have no caption, which matches the empty caption in
    // their rows of the control table.
    return {};
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessibility interface gives an empty name, which then fails the
    // comparison instead of crashing.
    return iface ? iface->text(QAccessible::Name) : QString();
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i));
    return items;
}

bool IsCaption(const QWidget* widget)
{
    // These are the kinds whose box may be widened to fit the text. Push buttons have a text too
    // but are left out, so they are held to the template's exact size.
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget)
        || qobject_cast<const QRadioButton*>(widget);
}

// The ids of the window's controls with a tab stop, in the order Tab visits them.
QList<int> TabOrder(const CAlarmDlg& dlg)
{
    QList<int> order;
    // Guards against a focus chain that does not lead back to the window: the walk stops at the
    // first widget it meets twice.
    std::set<QWidget*> seen;
    for (QWidget* widget = dlg.nextInFocusChain(); widget != &dlg && seen.insert(widget).second;
         widget = widget->nextInFocusChain()) {
        const QString name = widget->objectName();
        // Object names have the form IDC_1020, so dropping the first 4 characters leaves the id.
        // Widgets named otherwise, such as inner parts of a control, are skipped. Disabled and
        // hidden controls are still listed, since the chain is read and not tabbed through.
        if (name.startsWith(QLatin1String("IDC_")) && (widget->focusPolicy() & Qt::TabFocus))
            order.push_back(name.mid(4).toInt());
    }
    return order;
}
}

// Tests that only inspect the window build it unshown from a FakePlatform. Those that need focus,
// keys or visible state use ShownWindow.
class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void controlTable_data();
    void controlTable();
    void tabOrderIsTableOrder();
    void startsWithFocusOnTheFirstControl();
    void mnemonicsAreUnique();
    void mnemonicsReachTheirControls_data();
    void mnemonicsReachTheirControls();
    void captionsFitAndNothingOverlaps_data();
    void captionsFitAndNothingOverlaps();
    void groupBoxTitlesSitOnTheFrameLine();
    void windowIsFixedWithMinimiseBoxOnly();
    void dropDownListsAreFilled();
    void dropDownListsShowTheirTextsWhole_data();
    void dropDownListsShowTheirTextsWhole();
    void boxesThatTakeNoTypingLookIt_data();
    void boxesThatTakeNoTypingLookIt();
    void listView();
    void startState();
    void menuBar();
    void accelerators_data();
    void accelerators();
    void otherControlKeysStayWithTheEdit();
    void saveLogsGreyedAndDroppedWhileLogIsEmpty();
    void escapeDoesNothingEnterPressesAdd();
    void waysOutEndAtOnce_data();
    void waysOutEndAtOnce();
    void aboutBox_data();
    void aboutBox();
};

void TstMainWindow::cleanup()
{
    // Menus count as top-level widgets too, so a popup left behind is caught here as well as a
    // window.
    QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window or menu outlived its test");
}

void TstMainWindow::controlTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QString>("accessibleName");

    // The row's name joins class, id and caption, because the rows with id -1 are told apart by
    // caption alone. Positions are in dialog units, so they hold for whatever font the test runs
    // with.
    const auto row = [](int id, const char* className, const char* caption, QRect units, const char* name) {
        QTest::addRow("%s %d %s", className, id, caption)
            << id << QString::fromLatin1(className) << QString::fromUtf8(caption) << units << QString::fromUtf8(name);
    };
    // The rows with an id stand in the order Tab must visit them. tabOrderIsTableOrder() lists the
    // same ids, so moving a row here means moving it there too.
    row(1020, "QRadioButton", "Once", { 23, 63, 33, 10 }, "Once");
    row(1021, "QRadioButton", "Daily", { 23, 75, 31, 10 }, "Daily");
    row(1025, "QRadioButton", "Weekly", { 23, 87, 39, 10 }, "Weekly");
    // An id of -1 marks a control without one, which controlTable() looks up by class and caption
    // and which must have no tab stop.
    row(-1, "QGroupBox", "Date", { 12, 10, 84, 30 }, "Date");
    row(1001, "QLineEdit", "", { 18, 21, 71, 14 }, "Date");
    row(-1, "QGroupBox", "Time", { 101, 10, 72, 30 }, "Time");
    row(1002, "QLineEdit", "", { 108, 21, 59, 14 }, "Time");
    row(-1, "QGroupBox", "Alarms Configurations", { 12, 43, 161, 100 }, "Alarms Configurations");
    row(-1, "QGroupBox", "Frequency", { 18, 51, 48, 51 }, "Frequency");
    row(-1, "QGroupBox", "Alarms", { 267, 10, 251, 199 }, "Alarms");
    row(-1, "QGroupBox", "Time Settings", { 70, 51, 98, 51 }, "Time Settings");
    row(-1, "QLabel", "Date:", { 76, 65, 19, 8 }, "Date:");
    row(-1, "QLabel", "Time:", { 76, 87, 18, 8 }, "Time:");
    // The name comes from the label beside the box, colon included, and so differs from "Date",
    // the name of the clock's box 1001.
    row(1014, "QLineEdit", "", { 98, 63, 63, 14 }, "Date:");
    row(1009, "QLineEdit", "", { 98, 84, 63, 14 }, "Time:");
    row(-1, "QGroupBox", "Modification Controls", { 178, 90, 83, 53 }, "Modification Controls");
    row(1017, "QPushButton", "&Remove", { 184, 102, 33, 14 }, "Remove");
    row(1010, "QPushButton", "&Add", { 184, 122, 33, 14 }, "Add");
    // The ampersand marks the mnemonic and belongs to the caption; the spoken name drops it.
    row(1018, "QPushButton", "Snoo&ze", { 23, 117, 33, 14 }, "Snooze");
    row(1019, "QPushButton", "&Stop Alarm", { 116, 117, 46, 14 }, "Stop Alarm");
    row(-1, "QGroupBox", "Alarm Music File", { 12, 145, 249, 31 }, "Alarm Music File");
    row(1006, "QLineEdit", "", { 17, 156, 160, 14 }, "Alarm Music File");
    // A caption of dots or signs says nothing when read aloud, so this button and the player
    // buttons have a name of their own.
    row(1007, "QPushButton", "...", { 181, 157, 17, 12 }, "Choose sound file");
    row(-1, "QGroupBox", "Alarm Message", { 12, 178, 249, 31 }, "Alarm Message");
    row(1008, "QLineEdit", "", { 17, 189, 201, 14 }, "Alarm Message");
    // The height of 30 is that of the opened list, not of the closed box. controlTable() therefore
    // compares the heights of drop-down lists differently.
    row(-1, "QGroupBox", "Snooze Control", { 18, 105, 150, 33 }, "Snooze Control");
    // Lies almost exactly on the date box 1014, at 98, 64 against 98, 63, with the same width of
    // 63. The overlap test makes an exception for this pair.
    row(1023, "QComboBox", "", { 60, 118, 52, 30 }, "Snooze interval");
    row(1024, "QComboBox", "", { 98, 64, 63, 76 }, "Weekday");
    row(1026, "QPushButton", "&Update", { 221, 102, 33, 14 }, "Update");
    row(1027, "QPushButton", "&Clear", { 221, 122, 33, 14 }, "Clear");
    row(1028, "QCheckBox", "Auto &Kill Alarm", { 185, 37, 62, 10 }, "Auto Kill Alarm");
    row(-1, "QGroupBox", "Alarm Event Options", { 178, 10, 83, 76 }, "Alarm Event Options");
    row(1029, "QCheckBox", "Auto Aler&t", { 185, 23, 63, 10 }, "Auto Alert");
    row(1030, "QPushButton", "&Logs", { 222, 189, 33, 14 }, "Logs");
    row(1032, "QPushButton", ">", { 200, 157, 17, 12 }, "Play");
    row(1034, "QPushButton", "X", { 238, 157, 17, 12 }, "Stop");
    row(1035, "QPushButton", "||", { 219, 157, 17, 12 }, "Pause");
    row(1037, "QTableView", "", { 273, 21, 238, 182 }, "Alarms");
    row(1031, "QComboBox", "", { 190, 61, 60, 30 }, "Kill Time");
    row(-1, "QGroupBox", "Kill Time", { 184, 50, 72, 29 }, "Kill Time");
}

void TstMainWindow::controlTable()
{
    QFETCH(int, id);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QRect, units);
    QFETCH(QString, accessibleName);

    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // Controls with an id are asked for through the window; the others are searched for by what
    // they show.
    QWidget* widget = id > 0 ? dlg.Control(id) : Unnamed(dlg, className, caption);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(Caption(widget), caption);

    // Where the template puts it, in pixels of the window's own font.
    const DialogUnits du(dlg.font());
    // The table's units are converted with the window's current font, so the expected pixels move
    // with the font and not with a fixed size.
    const QRect expected = du.Rect(units.x(), units.y(), units.width(), units.height());
    const QRect actual = widget->geometry();
    // A drop-down list may have grown to fit its longest entry, moving the controls after it on
    // its row along.
    int rowGrowth = 0;
    for (const ControlTemplate& item : MainDialogTemplate()) {
        // Entries of other kinds give null here and add nothing to the growth.
        const QWidget* list = item.kind == ControlTemplate::Kind::DropDownList ? dlg.Control(item.id) : nullptr;
        // Counts a list that ends left of the tested control and shares some height with it. The
        // snooze list, for one, runs from 60 to 112 units and Stop Alarm starts at 116 on the same
        // row, so the list's extra width may push the button along.
        if (list && list != widget && list->geometry().right() < expected.left() && list->y() < expected.bottom()
            && list->geometry().bottom() > expected.top())
            rowGrowth += list->width() - du.X(item.width);
    }
    if (className == QLatin1String("QComboBox")) {
        // The template's height includes the opened list.
        QCOMPARE(actual.topLeft(), expected.topLeft());
        // Growing to fit the longest entry is allowed; shrinking below the template is not.
        QVERIFY(actual.width() >= expected.width());
        // The three lists have template heights of 30 or 76 units, so for them the closed box must
        // really be lower than the template's rectangle.
        QVERIFY(actual.height() < expected.height() || units.height() <= 14);
    } else if (rowGrowth > 0 && !IsCaption(widget)) {
        // A control that was pushed along keeps its size and its row. It may move right by no more
        // than the lists before it have grown.
        QCOMPARE(actual.size(), expected.size());
        QCOMPARE(actual.top(), expected.top());
        QVERIFY(actual.left() >= expected.left() && actual.left() <= expected.left() + rowGrowth);
    } else if (IsCaption(widget)) {
        // A caption may have grown to fit its text, keeping its left edge and its vertical centre.
        QCOMPARE(actual.left(), expected.left());
        // One pixel is allowed because the centre of a whole-pixel rectangle is rounded when its
        // height changes.
        QVERIFY(qAbs(actual.center().y() - expected.center().y()) <= 1);
        QVERIFY(actual.width() >= expected.width());
    } else {
        QCOMPARE(actual, expected);
    }

    // Tab stops: every control but group boxes and static texts.
    const bool tabStop = id > 0;
    // In the table, having an id and having a tab stop go together, so the id alone decides what
    // is expected.
    QCOMPARE(bool(widget->focusPolicy() & Qt::TabFocus), tabStop);

    // What a screen reader announces: the label a sighted user reads, never the control's value.
    QCOMPARE(AccessibleName(widget), accessibleName);
}

void TstMainWindow::tabOrderIsTableOrder()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // These 26 ids are the numbered rows of controlTable_data() in the same order. Kill Time,
    // 1031, comes last, after the alarm list, though it stands further left in the window.
    const QList<int> expected { 1020, 1021, 1025, 1001, 1002, 1014, 1009, 1017, 1010, 1018, 1019, 1006, 1007, 1008,
        1023, 1024, 1026, 1027, 1028, 1029, 1030, 1032, 1034, 1035, 1037, 1031 };
    QCOMPARE(TabOrder(dlg), expected);
}

void TstMainWindow::startsWithFocusOnTheFirstControl()
{
    ShownWindow w;
    // Qt reports a focus widget just while one of the program's windows is active, so this needs
    // the shown and activated window.
    QCOMPARE(QApplication::focusWidget(), w.dlg.Control(IDC_ONCE));
    QVERIFY(w.At<QRadioButton>(IDC_ONCE)->isChecked());
}

void TstMainWindow::mnemonicsAreUnique()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // Keyed by key sequence, with the text that claimed it first, so a clash can be reported with
    // both texts.
    std::map<QKeySequence, QString> owners;
    const auto claim = [&](const QString& text) {
        // A text without an ampersand gives an empty sequence. Without the early return, captions
        // such as "..." and ">" would all seem to share one key.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            return;
        const auto [it, fresh] = owners.emplace(key, text);
        // Failing here leaves just the lambda, so further clashes are still reported.
        QVERIFY2(fresh, qPrintable(QStringLiteral("%1 and %2 share %3").arg(it->second, text, key.toString())));
    };
    for (QAction* top : dlg.MenuBar()->actions())
        claim(top->text());
    for (QAbstractButton* button : dlg.findChildren<QAbstractButton*>())
        claim(button->text());
    // The nine are Remove, Add, Snooze, Stop Alarm, Update, Clear, Auto Kill Alarm, Auto Alert and
    // Logs. The count catches a mnemonic that went missing, which the check for clashes cannot
    // see.
    QCOMPARE(owners.size(), std::size_t { 11 }); // File, Help and nine buttons
}

void TstMainWindow::mnemonicsReachTheirControls_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("id");
    QTest::newRow("Alt+K: Auto Kill Alarm") << int(Qt::Key_K) << IDC_AUTO_KILL;
    QTest::newRow("Alt+T: Auto Alert") << int(Qt::Key_T) << IDC_AUTO_ALERT;
}

void TstMainWindow::mnemonicsReachTheirControls()
{
    QFETCH(int, key);
    QFETCH(int, id);
    ShownWindow w;
    auto* check = w.At<QCheckBox>(id);
    // Watches pressed and not clicked, because the click arrives when the button comes up again,
    // after the checks below have run.
    QSignalSpy pressed(check, &QAbstractButton::pressed);
    // Sent to the message edit, so the mnemonic has to work from another control and must not end
    // as text in that edit.
    QTest::keyClick(w.At(IDC_MESSAGE), Qt::Key(key), Qt::AltModifier);
    // Qt animates a mnemonic's click: the button goes down now and comes up a moment later.
    QCOMPARE(pressed.count(), 1);
    QVERIFY(check->isDown());
    QCOMPARE(QApplication::focusWidget(), check);
}

void TstMainWindow::captionsFitAndNothingOverlaps_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // An empty family leaves the application font alone, and the point size of that row is then
    // unused. dropDownListsShowTheirTextsWhole() uses the same rows.
    QTest::newRow("the desktop's font") << QString() << 0;
    QTest::newRow("a narrow 8-point sans") << "Nimbus Sans" << 8;
    QTest::newRow("a wide 9-point sans") << "DejaVu Sans" << 9;
    QTest::newRow("a large 14-point sans") << "DejaVu Sans" << 14;
    QTest::newRow("a monospace font") << "DejaVu Sans Mono" << 10;
    QTest::newRow("a serif font") << "DejaVu Serif" << 9;
}

void TstMainWindow::captionsFitAndNothingOverlaps()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont desktopFont = QApplication::font();
    // A failed check returns from the test early, and the guard restores the font even then.
    // Without it the following rows would run in this row's font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    if (!family.isEmpty())
        QApplication::setFont(QFont(family, points));
    // The window is built after the font is set, because its layout is computed from the font it
    // starts with.
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // The controls sit in an inner widget and not directly in the window; the Add button's parent
    // leads to it.
    QWidget* client = dlg.Control(IDC_ADD)->parentWidget();
    QList<QWidget*> controls;
    for (QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Group boxes are tested for lying inside the window too, but are left out of the list
        // below, since they enclose other controls and would count as overlapping.
        QVERIFY2(client->rect().contains(widget->geometry()), qPrintable(widget->objectName() + Caption(widget)));
        if (!qobject_cast<QGroupBox*>(widget))
            controls.push_back(widget);
    }
    for (QWidget* widget : controls) {
        // The ampersand is not drawn as a character, so it must not be measured.
        const QString text = Caption(widget).remove(QLatin1Char('&'));
        if (IsCaption(widget)) {
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(text + QStringLiteral(" is cut")));
        } else if (qobject_cast<QPushButton*>(widget)) {
            // Buttons keep the template's width, so they are asked for the bare text and 4 pixels
            // for the border, not for the style's full size hint.
            QVERIFY2(widget->width() >= widget->fontMetrics().horizontalAdvance(text) + 4,
                qPrintable(text + QStringLiteral(" is cut")));
        }
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            // A set has no order, so the exception below matches whichever of the two controls
            // comes first.
            const std::set<QString> pair { controls[i]->objectName(), controls[j]->objectName() };
            // The weekly list lies on the spot of the date box: only one of them shows at a time.
            if (pair == std::set<QString> { QStringLiteral("IDC_1014"), QStringLiteral("IDC_1024") })
                continue;
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                qPrintable(QStringLiteral("%1 %2 overlaps %3 %4")
                               .arg(controls[i]->objectName(), Caption(controls[i]), controls[j]->objectName(),
                                   Caption(controls[j]))));
        }
    }
}

void TstMainWindow::groupBoxTitlesSitOnTheFrameLine()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QList<QGroupBox*> boxes = dlg.findChildren<QGroupBox*>();
    // The number of group box rows in controlTable_data(). It also keeps the loop from passing
    // with no boxes to look at.
    QCOMPARE(boxes.size(), 12);
    for (QGroupBox* box : boxes) {
        // The option is filled by hand because the group box's own function for it is protected.
        // The style needs the title and both parts named in it to place them.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The frame's top line runs through the middle of the title, and the title is whole.
        QVERIFY2(qAbs(frame.top() - title.center().y()) <= 1, qPrintable(box->title()));
        // A title cut short by the style would still sit on the line, so its width is checked
        // against the measured text.
        QVERIFY2(title.width() >= box->fontMetrics().horizontalAdvance(box->title()), qPrintable(box->title()));
        QVERIFY2(box->rect().contains(title), qPrintable(box->title()));
        // So every control inside starts below the title, in the room the template gives it.
        const QRect titleInParent = title.translated(box->pos());
        // What looks like the content of a group box is its sibling in the widget tree, so being
        // inside is decided by geometry. This includes boxes within boxes, such as Frequency in
        // Alarms Configurations.
        for (QWidget* other : box->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != box && box->geometry().contains(other->geometry())) {
                QVERIFY2(!other->geometry().intersects(titleInParent),
                    qPrintable(QStringLiteral("%1 covers the title %2").arg(other->objectName(), box->title())));
            }
        }
    }
}

void TstMainWindow::windowIsFixedWithMinimiseBoxOnly()
{
    ShownWindow w;
    QCOMPARE(w.dlg.windowTitle(), QStringLiteral("Belvane"));
    QVERIFY(w.dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(w.dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.dlg.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(w.dlg.minimumSize(), w.dlg.maximumSize());
    QCOMPARE(w.dlg.size(), w.dlg.minimumSize());
    QVERIFY(!w.dlg.windowIcon().isNull());
    // The window is the template's 530 x 220 units below its menu bar.
    const DialogUnits du(w.dlg.font());
    QCOMPARE(w.dlg.width(), du.X(530));
    // The menu bar takes its height from the window, so it is subtracted before comparing with the
    // template's 220 units.
    QCOMPARE(w.dlg.height() - w.dlg.MenuBar()->height(), du.Y(220));
}

void TstMainWindow::dropDownListsAreFilled()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const auto* snooze = qobject_cast<QComboBox*>(dlg.Control(IDC_SNOOZE_TIME));
    const auto* killTime = qobject_cast<QComboBox*>(dlg.Control(IDC_KILL_TIME));
    const auto* weekly = qobject_cast<QComboBox*>(dlg.Control(IDC_WEEKDAY));
    // Compared as whole lists, so a changed order fails as well as a missing or reworded entry.
    QCOMPARE(Items(snooze),
        QStringList({ "1 Minute", "5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes", "45 Minutes", "60 Minutes" }));
    QCOMPARE(Items(killTime),
        QStringList({ "1 Minute", "2 Minutes", "3 Minutes", "4 Minutes", "5 Minutes", "10 Minutes", "15 Minutes",
            "30 Minutes", "45 Minutes", "60 Minutes" }));
    QCOMPARE(Items(weekly),
        QStringList({ "Mondays", "Tuesdays", "Wednesdays", "Thursdays", "Fridays", "Saturdays", "Sundays", "Weekdays",
            "Weekends" }));
    for (const QComboBox* combo : { snooze, killTime, weekly })
        QVERIFY2(!combo->isEditable(), "a drop-down list takes no typing");
}

void TstMainWindow::dropDownListsShowTheirTextsWhole_data()
{
    // Reuses the font rows, so a font added there is tried on the drop-down lists too.
    captionsFitAndNothingOverlaps_data();
}

void TstMainWindow::dropDownListsShowTheirTextsWhole()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont desktopFont = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    if (!family.isEmpty())
        QApplication::setFont(QFont(family, points));
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // A popup can be opened and measured just while its window is on the screen.
    dlg.show();
    for (const int id : { IDC_SNOOZE_TIME, IDC_KILL_TIME, IDC_WEEKDAY }) {
        auto* combo = qobject_cast<QComboBox*>(dlg.Control(id));
        // A list may be disabled or hidden for the form's starting choice. It is forced on so that
        // all three can be opened and measured.
        combo->setEnabled(true);
        combo->show();
        // Qt's measure of the closed box its longest entry needs.
        QVERIFY2(combo->width() >= combo->sizeHint().width(),
            qPrintable(QStringLiteral("%1 is %2 pixels wide, needs %3")
                           .arg(combo->objectName())
                           .arg(combo->width())
                           .arg(combo->sizeHint().width())));
        // Opening lays the list out; the row rectangles below are taken from that layout.
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        for (int i = 0; i < combo->count(); ++i) {
            const QRect item = view->visualRect(view->model()->index(i, 0));
            // The row must be as wide as its text in the view's own font, which may differ from
            // that of the closed box.
            QVERIFY2(item.width() >= view->fontMetrics().horizontalAdvance(combo->itemText(i)),
                qPrintable(combo->itemText(i) + QStringLiteral(" is cut in the opened list")));
        }
        combo->hidePopup();
    }
}

void TstMainWindow::boxesThatTakeNoTypingLookIt_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("daily"); // with the Daily radio checked, which disables the date box
    QTest::addColumn<bool>("takesTyping");

    QTest::newRow("clock date") << IDC_CLOCK_DATE << false << false;
    QTest::newRow("clock time") << IDC_CLOCK_TIME << false << false;
    QTest::newRow("sound file") << IDC_SOUND_FILE << false << false;
    QTest::newRow("date box, Daily") << IDC_DATE << true << false;
    // The same box stands in two rows, because its look has to change with the chosen frequency
    // and not be fixed when the window is built.
    QTest::newRow("date box, Once") << IDC_DATE << false << true;
    QTest::newRow("time box") << IDC_TIME << false << true;
    QTest::newRow("message box") << IDC_MESSAGE << false << true;
}

void TstMainWindow::boxesThatTakeNoTypingLookIt()
{
    QFETCH(int, id);
    QFETCH(bool, daily);
    QFETCH(bool, takesTyping);

    ShownWindow w;
    // Space on the radio button selects it as a user would, so the form's own reaction to the
    // choice disables the box.
    if (daily)
        QTest::keyClick(w.At(IDC_DAILY), Qt::Key_Space);
    auto* edit = w.At<QLineEdit>(id);
    // There are two ways to take no typing, disabled and read-only, and either one counts.
    QCOMPARE(edit->isEnabled() && !edit->isReadOnly(), takesTyping);
    // The background a box is painted with, in the state it is in.
    const QPalette::ColorGroup group = edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette& look = edit->palette();
    // The background equals the window's colour exactly when the box takes no typing. The palette
    // group has to fit the box's state, or the colour compared would not be the one painted.
    QCOMPARE(look.color(group, QPalette::Base) == look.color(group, QPalette::Window), !takesTyping);
    // Only the background may differ: the text keeps the colour that the application's palette
    // gives such an edit.
    QCOMPARE(look.color(group, QPalette::Text), QApplication::palette(edit).color(group, QPalette::Text));
}

void TstMainWindow::listView()
{
    ShownWindow w;
    auto* list = w.At<QTableView>(IDC_ALARM_LIST);
    const QHeaderView* header = list->horizontalHeader();
    QCOMPARE(list->model()->columnCount(), 3);
    QStringList titles;
    for (int column = 0; column < 3; ++column)
        titles.push_back(list->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(titles, QStringList({ "Date", "Time", "Message" }));
    // 75 and 155 pixels of the reference font (6 pixels to the average character), scaled to ours.
    const DialogUnits units(list->font());
    QCOMPARE(header->sectionSize(0), units.ReferencePixels(75));
    QCOMPARE(header->sectionSize(1), units.ReferencePixels(75));
    // Two columns of 75 make 150, so taking 155 off the width leaves 5 reference pixels of the
    // list free beside the last column.
    QCOMPARE(header->sectionSize(2), list->width() - units.ReferencePixels(155));
    // With a font of exactly the reference size the scale is 1, so 75 stays 75. This pins down the
    // conversion on which the checks above rely.
    QCOMPARE(DialogUnits(6, 13).ReferencePixels(75), 75);
    // The widest date and time fit their columns.
    const QFontMetrics metrics(list->font());
    // The 8 pixels are room beyond the bare text, so the check does not pass with a date that just
    // touches the grid lines.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("12/28/2026")) + 8 <= header->sectionSize(0));
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("12:00:00 PM")) + 8 <= header->sectionSize(1));
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY2(!header->sectionsClickable() && !list->isSortingEnabled(), "the column headers sort");
    QVERIFY(!list->verticalHeader()->isVisible());
    // The selection looks the same whether or not the list has the focus.
    const QPalette palette = list->palette();
    // Qt paints a list without focus from the Inactive group. Equal colours in both groups keep
    // the chosen row visible while the user works in the form.
    QCOMPARE(
        palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
        palette.color(QPalette::Active, QPalette::HighlightedText));
}

void TstMainWindow::startState()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const FormDriver form(dlg);
    // The sound file is already filled in at the start, so this box is not empty before the user
    // chooses a file.
    QCOMPARE(form.Edit(IDC_SOUND_FILE)->text(), QStringLiteral("alarm.wav"));
    // Nothing has rung yet, so the reminder's sound is the form's; no control shows it.
    QCOMPARE(Access::ringingSoundFile(dlg), QByteArray("alarm.wav"));
    QVERIFY(form.Radio(IDC_ONCE)->isChecked());
    QVERIFY(form.MarkedRows().isEmpty());
    QCOMPARE(form.Buttons(), QStringLiteral("A---"));
    QVERIFY(dlg.LogText().isEmpty());
    // The clock has to run from construction on, since this window has not been shown.
    QVERIFY(fake.timers.IsArmed(kClockTimer));
    // The icon is not shown yet; what it shows once minimised is the tray tests' subject.
    QCOMPARE(fake.tray.adds, 0);
    // Construction alone must not ask the user anything.
    QVERIFY(fake.modal.dialogTitles.isEmpty());
}

void TstMainWindow::menuBar()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    QStringList popups;
    std::vector<QStringList> items;
    for (QAction* top : dlg.MenuBar()->actions()) {
        popups.push_back(top->text());
        QStringList texts;
        for (QAction* action : top->menu()->actions()) {
            QVERIFY2(!action->isSeparator() && !action->isCheckable(), "menu 131 has only plain items");
            // The key hint is text behind the tab, not a shortcut of Qt's that would bypass the accelerators.
            QVERIFY(action->shortcut().isEmpty());
            texts.push_back(action->text());
        }
        items.push_back(texts);
    }
    QCOMPARE(popups, QStringList({ "&File", "&Help" }));
    QCOMPARE(items.size(), std::size_t { 2 });
    // The part after the tab is plain text. It has to be kept in step with the real accelerators
    // by hand, as nothing here derives one from the other.
    QCOMPARE(items[0],
        QStringList({ "&New\tCtrl + N", "&Open...\tCtrl + O", "&Save\tCtrl + S", "Save &As...\tCtrl + Shift + S",
            "Save &Logs\tCtrl + L", "Save Lo&gs As...\tCtrl + Shift + L", "E&xit\tCtrl + X" }));
    QCOMPARE(items[1], QStringList({ "A&bout...\tCtrl + F1" }));
}

void TstMainWindow::accelerators_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<bool>("about");
    // Held as int because the column's type is int; accelerators() turns it back into modifiers
    // before pressing the key.
    const int ctrl = Qt::ControlModifier;
    // Ctrl+X normally means cut in an edit. The rows go through different kinds of control because
    // each handles keys in its own way and might keep the key for itself.
    QTest::newRow("Ctrl+X in the message edit") << IDC_MESSAGE << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in the time edit") << IDC_TIME << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in the date edit") << IDC_DATE << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in the clock's date") << IDC_CLOCK_DATE << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in the sound file box") << IDC_SOUND_FILE << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in a drop-down list") << IDC_SNOOZE_TIME << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X in the list") << IDC_ALARM_LIST << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+X on a button") << IDC_ADD << int(Qt::Key_X) << ctrl << true << false;
    QTest::newRow("Ctrl+F1 in the message edit") << IDC_MESSAGE << int(Qt::Key_F1) << ctrl << false << true;
    QTest::newRow("Ctrl+F1 on a radio button") << IDC_ONCE << int(Qt::Key_F1) << ctrl << false << true;
    // The modifiers have to match exactly: with Shift added, neither the exit nor a cut may
    // happen.
    QTest::newRow("Ctrl+Shift+X is no accelerator")
        << IDC_MESSAGE << int(Qt::Key_X) << (ctrl | int(Qt::ShiftModifier)) << false << false;
}

void TstMainWindow::accelerators()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, quits);
    QFETCH(bool, about);
    ShownWindow w;
    auto* message = w.At<QLineEdit>(IDC_MESSAGE);
    message->setText(QStringLiteral("Wake up"));
    // The whole text is selected so that an ordinary cut would have something to take; without a
    // selection the last checks would pass for the wrong reason.
    message->selectAll();
    // A known text on the clipboard shows whether a cut or a copy has replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // An answer is queued just for the rows that expect the About box. It hands back the dialog's
    // own result, as the box's content is tested elsewhere.
    if (about)
        w.fake.modal.QueueDialog([](QDialog& dialog) { return dialog.result(); });

    QWidget* target = w.dlg.Control(focus);
    // Focus is set as well as the key sent to this control, so code that asks for the focus widget
    // sees the same target.
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(w.fake.app.quitRequested, quits);
    if (quits)
        QCOMPARE(w.fake.app.quitCode, 0);
    // In the rows without About the list must be empty, so an accelerator that opened some other
    // dialog fails here.
    QCOMPARE(w.fake.modal.dialogTitles, about ? QStringList { "About Belvane" } : QStringList());
    // The accelerator took the key: nothing was cut.
    QCOMPARE(message->text(), QStringLiteral("Wake up"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

void TstMainWindow::otherControlKeysStayWithTheEdit()
{
    ShownWindow w;
    auto* message = w.At<QLineEdit>(IDC_MESSAGE);
    message->setFocus();
    QTest::keyClicks(message, QStringLiteral("Take the pills"));
    message->selectAll();
    // Copy is not among the accelerators, so the edit has to receive it and fill the clipboard.
    QTest::keyClick(message, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Take the pills"));
    // Drops the selection and puts the cursor at the end. With the text still selected, the next
    // key would delete all of it.
    QTest::keyClick(message, Qt::Key_End);
    QTest::keyClick(message, Qt::Key_Backspace, Qt::ControlModifier);
    // Deleting one word back removes "pills" and keeps the space before it, so the expected text
    // ends in a blank.
    QCOMPARE(message->text(), QStringLiteral("Take the "));
    QVERIFY(!w.fake.app.quitRequested);
}

void TstMainWindow::saveLogsGreyedAndDroppedWhileLogIsEmpty()
{
    ShownWindow w;
    QMenu* file = w.Popup("&File");
    // Greyed before the menu ever opened, as an assistive tool reads the closed menu.
    QVERIFY(!w.Command(ID_FILE_SAVELOGS)->isEnabled() && !w.Command(ID_FILE_SAVELOGSAS)->isEnabled());
    w.OpenAndClose(file);
    for (QAction* action : file->actions()) {
        const int id = action->data().toInt();
        const bool greyed = id == ID_FILE_SAVELOGS || id == ID_FILE_SAVELOGSAS;
        // The two values must differ: the save-log items have to be disabled and the others
        // enabled, so one test covers both directions.
        QVERIFY2(action->isEnabled() != greyed, qPrintable(action->text()));
    }
    // Dropped: neither accelerator asks for a file name (an unanswered file dialog fails the test).
    QWidget* message = w.At(IDC_MESSAGE);
    QTest::keyClick(message, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(message, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    w.dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    QVERIFY(w.fake.fileDialogs.requests.empty());
    QVERIFY(w.fake.modal.dialogTitles.isEmpty());

    // Once the log holds an entry, both items are live at once, the menu still closed.
    // An entry typed into the log viewer and kept with "Update Logs".
    w.fake.modal.QueueDialog([](QDialog& dialog) {
        Prompt(dialog).textEdit->setPlainText(QStringLiteral("12/22/2026 at 07:00:00 AM : Wake up"));
        return int(QDialog::Accepted);
    });
    w.At<QPushButton>(IDC_LOGS)->click();
    QVERIFY(w.Command(ID_FILE_SAVELOGS)->isEnabled());
    QVERIFY(w.Command(ID_FILE_SAVELOGSAS)->isEnabled());
    // Opening the menu runs its update again, which must come to the same result and not grey the
    // items once more.
    w.OpenAndClose(file);
    QVERIFY(w.Command(ID_FILE_SAVELOGS)->isEnabled());
    QVERIFY(w.Command(ID_FILE_SAVELOGSAS)->isEnabled());
    // And the other popup, which has no update handler, keeps its items as they are.
    w.OpenAndClose(w.Popup("&Help"));
    QVERIFY(w.Command(ID_HELP_ABOUT)->isEnabled());
}

void TstMainWindow::escapeDoesNothingEnterPressesAdd()
{
    ShownWindow w;
    auto* add = w.At<QPushButton>(IDC_ADD);
    // Being the default button is what makes Enter in another control reach it in a dialog.
    QVERIFY(add->isDefault());
    // The default button does what Enter asks whatever the form holds (an Add may disable it for the
    // next, as a duplicate); the form's rules are tested apart.
    QSignalSpy pressed(add, &QPushButton::clicked);
    // Two edits and a radio button, so the keys are tried on different kinds of control.
    for (int id : { IDC_MESSAGE, IDC_TIME, IDC_ONCE }) {
        add->setEnabled(true);
        QWidget* target = w.dlg.Control(id);
        target->setFocus();
        // Escape closes an ordinary QDialog, which would hide the window; the visibility check
        // would notice.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(w.dlg.isVisible());
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(w.dlg.isVisible());
    }
    // One click for each of the three controls. Escape or a repeated key would make the count
    // differ.
    QCOMPARE(pressed.count(), 3);
    QVERIFY(!w.fake.app.quitRequested);
    // Result 0 is the value a dialog starts with, so neither key has finished it with an accepting
    // answer.
    QCOMPARE(w.dlg.result(), 0);
}

void TstMainWindow::waysOutEndAtOnce_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("ringing");
    QTest::newRow("close box") << "close" << false;
    QTest::newRow("close box while an alarm rings") << "close" << true;
    QTest::newRow("File > Exit") << "menu" << false;
    QTest::newRow("Ctrl+X while an alarm rings") << "ctrl+x" << true;
}

void TstMainWindow::waysOutEndAtOnce()
{
    QFETCH(QString, way);
    QFETCH(bool, ringing);
    ShownWindow w;
    if (ringing) {
        OpenAlarms(w.dlg, w.fake, Fixtures::Alarms({ Fixtures::Daily("12:05:10 AM", "Tea") }));
        // Carries the fake clock past the alarm's time. The check that follows makes sure it is
        // really ringing, as the row would otherwise test the silent case twice.
        w.fake.Advance(1500);
        QVERIFY(w.At(IDC_STOP_ALARM)->isEnabled());
    }
    // Both counts are taken after the set-up, so the calls it made for loading alarms are not
    // mistaken for the exit's.
    const int deletesBefore = w.fake.tray.deletes;
    const std::size_t fileDialogsBefore = w.fake.fileDialogs.requests.size();
    if (way == QLatin1String("close"))
        w.dlg.close();
    else if (way == QLatin1String("menu"))
        w.Command(ID_FILE_EXIT)->trigger();
    else
        QTest::keyClick(w.At(IDC_MESSAGE), Qt::Key_X, Qt::ControlModifier);

    QVERIFY(w.fake.app.quitRequested);
    QCOMPARE(w.fake.app.quitCode, 0);
    QVERIFY2(w.fake.tray.deletes > deletesBefore, "Exit removes the notification icon");
    // Nothing is asked and nothing is saved.
    QVERIFY(w.fake.modal.dialogTitles.isEmpty());
    QCOMPARE(w.fake.fileDialogs.requests.size(), fileDialogsBefore);
    // Compared with zero and not with an earlier count, so the set-up must not write through the
    // fake either.
    QCOMPARE(w.fake.files.writes, 0);
}

void TstMainWindow::aboutBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Help > About") << "menu";
    QTest::newRow("Ctrl+F1") << "ctrl+f1";
}

void TstMainWindow::aboutBox()
{
    QFETCH(QString, way);
    ShownWindow w;
    // Turns true on the last line of the inner lambda, so it proves that the dialog ran and that
    // no check in it left early.
    bool checked = false;
    w.fake.modal.QueueDialog([&](QDialog& about) {
        // The inner lambda returns nothing, which the check macros need, since they leave with a
        // plain return. The outer one has to give an int back to the modal runner.
        [&] {
            QCOMPARE(about.windowTitle(), QStringLiteral("About Belvane"));
            QVERIFY(about.isVisible());
            QStringList texts;
            QLabel* picture = nullptr;
            // The icon is a label with a pixmap and the texts are labels without one, so the
            // picture is told apart by its content and not by a name.
            for (QLabel* label : about.findChildren<QLabel*>()) {
                if (!label->pixmap().isNull())
                    picture = label;
                else
                    texts.push_back(label->text());
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text() + " is cut"));
                QVERIFY(about.rect().contains(label->geometry()));
            }
            QVERIFY2(picture, "the About box shows the program icon");
            QCOMPARE(texts.size(), 2);
            // Children are found in the order they were added, so the first text is the version
            // line. A label inserted before it would shift both indexes.
            QCOMPARE(texts[0], QStringLiteral("Belvane Version 1.0"));
            QVERIFY(!texts[1].isEmpty());
            auto* ok = about.findChild<QPushButton*>(QStringLiteral("IDOK"));
            QVERIFY(ok);
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            QCOMPARE(AccessibleName(ok), QStringLiteral("OK"));
            const DialogUnits du(about.font());
            QCOMPARE(about.size(), QSize(du.X(235), du.Y(55)));
            // Converted with the About box's own font, which need not be the main window's.
            QCOMPARE(ok->geometry(), du.Rect(178, 7, 50, 16));
            QCOMPARE(about.minimumSize(), about.maximumSize());
            // The main window's accelerators stay with the main window.
            QTest::keyClick(ok, Qt::Key_X, Qt::ControlModifier);
            QVERIFY(!w.fake.app.quitRequested);
            // Clicking OK ends the dialog and sets the result, which the outer lambda passes on as
            // the answer.
            ok->click();
            QCOMPARE(about.result(), int(QDialog::Accepted));
            checked = true;
        }();
        return about.result();
    });
    if (way == QLatin1String("menu"))
        w.Command(ID_HELP_ABOUT)->trigger();
    else
        QTest::keyClick(w.At(IDC_TIME), Qt::Key_F1, Qt::ControlModifier);
    // A check that fails inside the dialog returns from the inner lambda just there; this one
    // makes the test function stop as well.
    QVERIFY(checked);
    QCOMPARE(w.fake.modal.dialogTitles, QStringList { "About Belvane" });
    // Confirms that the command really opened the dialog and used the queued answer up.
    QVERIFY(w.fake.modal.AllAnswersUsed());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// for the Q_OBJECT class defined above.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
