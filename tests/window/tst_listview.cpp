// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ByteText.h"
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ListRowDelegate.h"
#include "ui/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using Access = CAlarmDlgTestAccess;

namespace {
using Fixtures::Daily;
using Fixtures::Once;
using Fixtures::Weekly;
using Fixtures::WithKill;
using Fixtures::WithKillTime;
using Fixtures::WithPrompt;
using Fixtures::WithSound;

// Three alarms of the three kinds, in an order their dates and times would not give.
AlarmEventArray ThreeAlarms()
{
    // The tests count on these positions and values: row 0 is a dated alarm with a prompt and a
    // kill time of 15 minutes, row 1 a daily one with neither, row 2 a weekly one with a prompt.
    // Changing one means changing the expected values below.
    AlarmEventArray events;
    events.Append(WithKill(WithPrompt(Once("12/31/2030", "11:00:00 PM", "once")), 15));
    events.Append(Daily("06:30:00 AM", "daily"));
    // The 4 counts weekdays from Monday as 0, so the list shows this alarm as "Fridays" and the
    // weekday box stands at entry 4.
    events.Append(WithPrompt(Weekly(4, "05:00:00 PM", "weekly")));
    return events;
}

// The window, shown, with the three alarms listed and nothing selected.
struct Window : WindowFixture {
    // The fixture's platform and dialog are base members and exist before the driver that refers
    // to the dialog. The constructor body then loads the alarms through the window.
    FormDriver form { dlg };
    explicit Window(const AlarmEventArray& alarms = ThreeAlarms()) { OpenAlarms(dlg, fake, alarms); }
    // An index left past the last row shows nowhere; only the window knows it until rows come back.
    int StaleSelection() const { return Access::selectedIndex(dlg); }
};
}

// Each test builds its own window on a fake platform and drives it with clicks, keys and typed
// text, then reads back the list, the form and the enabled buttons. The button text has a place
// each for Add, Update, Remove and Clear, with a dash where the button is disabled.
class TstListView : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void rowsShowTheAlarmsInTheirOrder();
    void clickLoadsTheAlarm_data();
    void clickLoadsTheAlarm();
    void soundFileBytesSurviveTheForm_data();
    void soundFileBytesSurviveTheForm();
    void clickSetsTheKillTime_data();
    void clickSetsTheKillTime();
    void clickAndActivationInEitherOrder_data();
    void clickAndActivationInEitherOrder();
    void doubleClickLoadsTheAlarm();
    void clickBesideTheRowsKeepsSelectionAndForm();
    void activationOnAnEmptyListClearsTheSelection();
    void rightClickSelectsWithoutLoadingAndShowsTheMenu();
    void listMenuRemovesTheRightClickedAlarm();
    void listMenuClearsAllAlarms();
    void rightClickBesideTheRowsShowsNoMenu();
    void selectedRowIsScrolledIntoView();
    void keysMoveTheSelectionLikeAClick();
    void enterInTheListPressesAdd();
    void keysWorkByRows_data();
    void keysWorkByRows();
    void rowUnderTheMouseIsUnderlinedAndNoCellIsFramed();
    void wheelScrollsByWholeRows();
};

void TstListView::cleanup()
{
    // The windows are locals, so none may be left when a test has ended. One that survived could
    // take focus or key presses meant for the next test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstListView::rowsShowTheAlarmsInTheirOrder()
{
    Window w;
    QCOMPARE(w.form.Rows(), 3);
    QCOMPARE(w.form.Row(0), QStringList({ "12/31/2030", "11:00:00 PM", "once" }));
    QCOMPARE(w.form.Row(1), QStringList({ "Daily", "06:30:00 AM", "daily" }));
    QCOMPARE(w.form.Row(2), QStringList({ "Fridays", "05:00:00 PM", "weekly" }));
    const QAbstractItemModel* model = w.form.List()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Message"));
    // Opening a file selects nothing: no row is marked until the user clicks or presses a key.
    QCOMPARE(w.form.MarkedRows(), QList<int>());

    // Opening an empty set in the same window must replace the rows already listed, not add to
    // them.
    OpenAlarms(w.dlg, w.fake, AlarmEventArray());
    QCOMPARE(w.form.Rows(), 0);
}

void TstListView::clickLoadsTheAlarm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("dateBox");
    QTest::addColumn<int>("weeklyChoice");
    // The radio button, the date box and the weekday choice depend on the kind of alarm, so each
    // kind has its row. Where the weekday does not apply, its box stays at entry 0.
    QTest::newRow("one date") << 0 << IDC_ONCE << QStringLiteral("12/31/2030") << 0;
    QTest::newRow("daily") << 1 << IDC_DAILY << QStringLiteral("Daily") << 0;
    // The date box keeps its text; the weekday list shows the choice.
    QTest::newRow("weekly") << 2 << IDC_WEEKLY << QStringLiteral("07/03/2024") << 4;
}

void TstListView::clickLoadsTheAlarm()
{
    QFETCH(int, row);
    QFETCH(int, radio);
    Window w;
    // ThreeAlarms() builds the same alarms on each call, so this copy equals the one the window
    // lists and can supply the expected values.
    const AlarmEvent alarm = ThreeAlarms().At(row);
    w.form.ClickRow(row);

    QCOMPARE(w.form.Selected(), row);
    QVERIFY(w.form.Radio(radio)->isChecked());
    // QTEST compares with the data column named in its second argument, so that column needs no
    // QFETCH above.
    QTEST(w.form.Text(IDC_DATE), "dateBox");
    QTEST(w.form.Combo(IDC_WEEKDAY)->currentIndex(), "weeklyChoice");
    QCOMPARE(w.form.Text(IDC_TIME), QString::fromUtf8(alarm.timeText));
    QCOMPARE(w.form.Text(IDC_MESSAGE), QString::fromUtf8(alarm.message));
    QCOMPARE(w.form.Text(IDC_SOUND_FILE), QString::fromUtf8(alarm.soundFile));
    QCOMPARE(w.form.Check(IDC_AUTO_ALERT)->isChecked(), alarm.autoAlert == 1);
    // The loaded sound is the one the preview plays.
    w.form.Press(IDC_PREVIEW_PLAY);
    // The fake player records the path it was asked to open. This checks the window's own idea of
    // the current sound, which could differ from the text shown in the box.
    QCOMPARE(w.fake.players.preview->openPath, QString::fromUtf8(alarm.soundFile));
    QCOMPARE(w.form.Check(IDC_AUTO_KILL)->isChecked(), alarm.autoKill == 1);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ row }));
    // The form duplicates the alarm now.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
}

void TstListView::soundFileBytesSurviveTheForm_data()
{
    // Add makes a second alarm from the form and Update changes the selected one. Both write the
    // sound name back from the box, so both could damage its bytes.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("rows");
    QTest::newRow("Add a copy") << IDC_ADD << 2;
    QTest::newRow("Update") << IDC_UPDATE << 1;
}

void TstListView::soundFileBytesSurviveTheForm()
{
    QFETCH(int, button);
    // A name in an 8-bit encoding, not UTF-8: the box shows it through the byte mapping, and the
    // alarm the form makes of it keeps its bytes.
    const AlarmEvent alarm = WithSound(Daily("06:30:00 AM", "daily"), "/sounds/\xe9t\xe9 \xff.wav");
    AlarmEventArray alarms;
    alarms.Append(alarm);
    Window w(alarms);
    w.form.ClickRow(0);
    QCOMPARE(w.form.Text(IDC_SOUND_FILE), TextFromBytes(alarm.soundFile));
    // A new time makes the form a different alarm, so that Add is enabled. A new message alone
    // would only enable Update.
    w.form.Type(IDC_TIME, QStringLiteral("07:30:00 AM"));
    w.form.Type(IDC_MESSAGE, QStringLiteral("changed"));
    w.form.Press(button);

    const QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    // The answer has to be queued before the command, which asks for a file name and must find one
    // waiting.
    w.fake.fileDialogs.Queue(saved);
    w.dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    // Reads the saved file back, so the bytes are followed the whole way: alarm, box, new alarm,
    // file and alarm again.
    const std::vector<AlarmEvent> written = ReadAlarmFile(Fixtures::ReadFile(saved));
    QTEST(int(written.size()), "rows");
    // With Add this covers the untouched original as well as the copy. The count is checked first,
    // since an empty result would skip the loop and pass.
    for (const AlarmEvent& event : written)
        QCOMPARE(event.soundFile, alarm.soundFile);
    // The changed alarm is last in both cases: Add appends it after the original, and Update
    // leaves just the one.
    QCOMPARE(written.back().message, QByteArray("changed"));
}

void TstListView::clickSetsTheKillTime_data()
{
    // The type is spelled as in the alarm's own fields. QFETCH needs the same type as the column,
    // so the two must be changed together.
    QTest::addColumn<std::int32_t>("autoKill");
    QTest::addColumn<std::int32_t>("killMinutes");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("buttons");
    // Entry 7 of the list is 30 minutes and entry 0 is 1 minute. The form then says the same as
    // the alarm, so neither Add nor Update is enabled.
    QTest::newRow("auto kill with a listed time") << 1 << 30 << 7 << QStringLiteral("--RC");
    // The list goes to "1 Minute", so the form differs from the alarm at once.
    QTest::newRow("no auto kill, 30 minutes stored") << 0 << 30 << 0 << QStringLiteral("-URC");
    // The list is reset to 1 minute here too, but this alarm stores just that, so the form matches
    // it and Update stays disabled.
    QTest::newRow("no auto kill, 1 minute stored") << 0 << 1 << 0 << QStringLiteral("--RC");
    // Minutes the list has no entry for leave the earlier choice.
    QTest::newRow("auto kill with an unlisted time") << 1 << 7 << 5 << QStringLiteral("-URC");
}

void TstListView::clickSetsTheKillTime()
{
    QFETCH(std::int32_t, autoKill);
    QFETCH(std::int32_t, killMinutes);
    AlarmEvent alarm = WithKillTime(Daily("06:30:00 AM", "daily"), killMinutes);
    // Set after WithKillTime(), so the data row's value holds whatever that helper puts in the
    // flag.
    alarm.autoKill = autoKill;
    AlarmEventArray alarms;
    alarms.Append(alarm);
    Window w(alarms);
    // Puts the form in a state of its own before the click. Entry 5 is expected by one row only,
    // so the result tells the cases apart: 7 was loaded, 0 was reset and 5 was left alone.
    w.form.Toggle(IDC_AUTO_KILL);
    w.form.Choose(IDC_KILL_TIME, 5);
    w.form.ClickRow(0);
    QTEST(w.form.Combo(IDC_KILL_TIME)->currentIndex(), "choice");
    QTEST(w.form.Buttons(), "buttons");
}

void TstListView::clickAndActivationInEitherOrder_data()
{
    QTest::addColumn<bool>("activationFirst");
    // Both rows must end in the same state, so the handlers may not rely on one running before the
    // other.
    QTest::newRow("click, then activation") << false;
    QTest::newRow("activation, then click") << true;
}

void TstListView::clickAndActivationInEitherOrder()
{
    QFETCH(bool, activationFirst);
    Window w;
    // Loads another alarm first. Its message and kill time entry differ from those of row 0, so
    // what is checked at the end cannot be left over from the start.
    w.form.ClickRow(1);
    QCOMPARE(w.form.Combo(IDC_KILL_TIME)->currentIndex(), 0);
    // Qt's style decides in which order a click and an activation arrive; both orders are driven.
    if (activationFirst) {
        // The activation carries no row number, unlike the click. When it comes first, the
        // window's own selection is still row 1, and the click after it has to settle everything
        // on row 0.
        Access::onListItemActivate(w.dlg);
        Access::onListClick(w.dlg, 0);
    } else {
        Access::onListClick(w.dlg, 0);
        Access::onListItemActivate(w.dlg);
    }
    QCOMPARE(w.form.Selected(), 0);
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("once"));
    // Entry 6 is the 15 minutes of the first alarm. It shows that the second of the two calls did
    // not reset the kill time that was loaded.
    QCOMPARE(w.form.Combo(IDC_KILL_TIME)->currentIndex(), 6);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 0 }));
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
}

void TstListView::doubleClickLoadsTheAlarm()
{
    Window w;
    // A double click reaches the list as a click and then more events. The outcome must be that of
    // a single click, with nothing loaded twice or toggled back.
    w.form.DoubleClickRow(2);
    QCOMPARE(w.form.Selected(), 2);
    QVERIFY(w.form.Radio(IDC_WEEKLY)->isChecked());
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("weekly"));
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 2 }));
}

void TstListView::clickBesideTheRowsKeepsSelectionAndForm()
{
    Window w;
    w.form.ClickRow(1);
    // Text not yet stored in an alarm. If the click beside the rows loaded the selected alarm
    // again, this would be overwritten with "daily".
    w.form.Type(IDC_MESSAGE, QStringLiteral("half typed"));
    w.form.ClickBesideRows();
    QCOMPARE(w.form.Selected(), 1);
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("half typed"));
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 1 }));
    // The message differs from the selected alarm, so Update is enabled. Add is not, because date
    // and time are still those of an alarm in the list.
    QCOMPARE(w.form.Buttons(), QStringLiteral("-URC"));
}

void TstListView::activationOnAnEmptyListClearsTheSelection()
{
    Window w;
    w.form.ClickRow(2);
    w.form.Press(IDC_CLEAR);
    // Clear removes the rows but leaves the index at 2, now past the end. The cases below show
    // what does and does not reset it.
    QCOMPARE(w.StaleSelection(), 2);
    // A click into the empty list hits no row: nothing changes.
    w.form.ClickBesideRows();
    QCOMPARE(w.StaleSelection(), 2);
    // No input of a user activates an empty list (Enter presses Add): the handler is called.
    Access::onListItemActivate(w.dlg);
    // With no row to activate, the handler gives up the old index and sets -1, the value for no
    // selection.
    QCOMPARE(w.StaleSelection(), -1);
}

void TstListView::rightClickSelectsWithoutLoadingAndShowsTheMenu()
{
    Window w;
    // Loads the first alarm, so that the form has known contents which a right click on another
    // row must leave alone.
    w.form.ClickRow(0);
    // The menu opens at the platform's cursor position and not at the clicked row, so a made-up
    // point is enough to recognise it later.
    w.fake.app.cursor = QPoint(420, 315);
    bool removeIsDefault = false;
    // The menu is inspected while it is open, inside the scripted answer, since it may be gone
    // once the click returns. Returning null closes it with nothing chosen.
    w.fake.modal.QueueMenu([&removeIsDefault](QMenu& menu) -> QAction* {
        removeIsDefault = menu.defaultAction() && menu.defaultAction()->text() == QStringLiteral("&Remove Event");
        return nullptr;
    });
    w.form.RightClickRow(2);

    QVERIFY(w.fake.modal.AllAnswersUsed());
    // The count is checked before the lists are indexed. A failure returns from the test here, so
    // no element is read that does not exist.
    QCOMPARE(w.fake.modal.menuItems.size(), std::size_t(1));
    QCOMPARE(w.fake.modal.menuItems[0], QStringList({ "&Remove Event", "&Clear All Events" }));
    QCOMPARE(w.fake.modal.menuPositions[0], QPoint(420, 315));
    QVERIFY(removeIsDefault);
    // Selection and form part company: the third row is selected and marked, while the fields
    // still hold the first alarm.
    QCOMPARE(w.form.Selected(), 2);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 2 }));
    // The form still shows the alarm clicked before.
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("once"));
    QVERIFY(w.form.Radio(IDC_ONCE)->isChecked());
    QCOMPARE(w.form.Rows(), 3);
}

void TstListView::listMenuRemovesTheRightClickedAlarm()
{
    Window w;
    w.form.ClickRow(0);
    // Removal acts on the row under the right click, not on the alarm in the form. The click on
    // row 0 above makes the two differ, so removing the wrong one would show.
    w.fake.modal.QueueMenu(ChooseFromMenu(QStringLiteral("&Remove Event")));
    w.form.RightClickRow(1);

    QCOMPARE(w.form.Rows(), 2);
    QCOMPARE(w.form.Row(0).at(2), QStringLiteral("once"));
    QCOMPARE(w.form.Row(1).at(2), QStringLiteral("weekly"));
    // The index stays at 1 while the rows move up, so it now means the weekly alarm that took the
    // removed one's place. The form was not loaded from it and still shows "once".
    QCOMPARE(w.form.Selected(), 1);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 1 }));
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("once"));
}

void TstListView::listMenuClearsAllAlarms()
{
    Window w;
    w.fake.modal.QueueMenu(ChooseFromMenu(QStringLiteral("&Clear All Events")));
    w.form.RightClickRow(1);
    QCOMPARE(w.form.Rows(), 0);
    // Clearing from the menu leaves the index as the Clear button does: at 1, where the right
    // click had put it, with no rows left.
    QCOMPARE(w.StaleSelection(), 1);
    // With an empty list there is nothing to update, remove or clear. Add is enabled again, as no
    // listed alarm has the form's date and time.
    QCOMPARE(w.form.Buttons(), QStringLiteral("A---"));
}

void TstListView::rightClickBesideTheRowsShowsNoMenu()
{
    Window w;
    w.form.ClickRow(1);
    // With no scripted answer, a menu would fail the test.
    w.form.RightClickBesideRows();
    // No recorded menu means none was opened. The selection is checked as well, since a right
    // click on a row would have moved it.
    QVERIFY(w.fake.modal.menuItems.empty());
    QCOMPARE(w.form.Selected(), 1);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 1 }));
}

void TstListView::selectedRowIsScrolledIntoView()
{
    AlarmEventArray alarms;
    for (int i = 0; i < 200; ++i) {
        // Gives each alarm its own minute from one o'clock on: 0 becomes 01:00:00 AM and 199
        // becomes 04:19:00 AM, from 199 / 60 + 1 and 199 % 60. Two digits with a leading zero keep
        // the file's time format.
        const QByteArray time = QStringLiteral("%1:%2:00 AM")
                                    .arg(i / 60 + 1, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        alarms.Append(Daily(time, "many"));
    }
    Window w(alarms);
    QTableView* list = w.form.List();
    const auto fullyShown
        = [list](int row) { return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0))); };
    // Makes sure the list is too long for the view. If the last row showed from the start, the
    // checks after Add would prove nothing.
    QVERIFY(!fullyShown(199));

    // A time the loop did not produce, so Add accepts it. The new alarm goes to the end, at index
    // 200.
    w.form.Type(IDC_TIME, QStringLiteral("11:59:59 PM"));
    w.form.Press(IDC_ADD);
    QCOMPARE(w.form.Selected(), 200);
    QVERIFY(fullyShown(200));
    // Bringing a row into view may move the list up and down only. A sideways shift would hide the
    // start of the date column.
    QCOMPARE(list->horizontalScrollBar()->value(), 0);

    // A row clicked at the bottom is brought back when the form changes with the list scrolled away.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Takes whichever row is at half the view's height, as the number of visible rows depends on
    // font and style. The check for more than 100 confirms that the list really was scrolled down.
    w.form.ClickRow(list->rowAt(list->viewport()->height() / 2));
    const int clicked = w.form.Selected();
    QVERIFY(clicked > 100);
    list->verticalScrollBar()->setValue(0);
    // Editing changes the state of the form, and the window then brings the selected row back into
    // sight although the selection itself did not move.
    w.form.Type(IDC_MESSAGE, QStringLiteral("changed"));
    QVERIFY(fullyShown(clicked));
}

void TstListView::keysMoveTheSelectionLikeAClick()
{
    Window w;
    w.form.ClickRow(0);
    // The key goes to the list and must do all a click does: move the index, mark the row and load
    // the alarm.
    QTest::keyClick(w.form.List(), Qt::Key_Down);
    QCOMPARE(w.form.Selected(), 1);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 1 }));
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("daily"));
    QVERIFY(w.form.Radio(IDC_DAILY)->isChecked());
    // Jumps from row 1 to the last row, so the step up that follows has to land on row 1 again.
    QTest::keyClick(w.form.List(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w.form.Selected(), 2);
    QTest::keyClick(w.form.List(), Qt::Key_Up);
    QCOMPARE(w.form.Selected(), 1);

    // What is marked is what Remove removes.
    w.form.Press(IDC_REMOVE);
    QCOMPARE(w.form.Row(0).at(2), QStringLiteral("once"));
    QCOMPARE(w.form.Row(1).at(2), QStringLiteral("weekly"));
}

void TstListView::enterInTheListPressesAdd()
{
    Window w;
    // Without a new time the form might repeat a listed alarm and Add could be disabled; Enter
    // would then have nothing to press.
    w.form.Type(IDC_TIME, QStringLiteral("10:00:00 AM"));
    QTest::keyClick(w.form.List(), Qt::Key_Return);
    // Enter is pressed in the list and not on the button, so the fourth row shows that the key was
    // passed on to the default button. The added alarm is selected, at index 3.
    QCOMPARE(w.form.Rows(), 4);
    QCOMPARE(w.form.Selected(), 3);
}

void TstListView::keysWorkByRows_data()
{
    QTest::addColumn<int>("from"); // the row clicked first, -1 for none
    QTest::addColumn<int>("key");
    // Values are stored by their static type, which must equal the column's. Hence the explicit
    // KeyboardModifiers and the int() around each key below.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("selected"); // afterwards; the list marks the same row
    QTest::addColumn<QString>("message"); // the form's message afterwards

    QTest::newRow("Home: the first row") << 2 << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 0 << "once";
    QTest::newRow("End: the last row") << 0 << int(Qt::Key_End) << Qt::KeyboardModifiers() << 2 << "weekly";
    QTest::newRow("Ctrl+Space keeps the row")
        << 1 << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << "daily";
    QTest::newRow("Space keeps the row") << 1 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1 << "daily";
    QTest::newRow("Ctrl+Down moves as Down does")
        << 0 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << "daily";
    QTest::newRow("Space with nothing selected selects nothing")
        << -1 << int(Qt::Key_Space) << Qt::KeyboardModifiers() << -1 << "";
    // With nothing marked the view's current row is the first, out of sight: no move may skip it.
    QTest::newRow("Home with nothing selected: the first row")
        << -1 << int(Qt::Key_Home) << Qt::KeyboardModifiers() << 0 << "once";
    QTest::newRow("Down with nothing selected: the first row")
        << -1 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 0 << "once";
    QTest::newRow("Ctrl+Down with nothing selected: the first row")
        << -1 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "once";
    QTest::newRow("End with nothing selected: the last row")
        << -1 << int(Qt::Key_End) << Qt::KeyboardModifiers() << 2 << "weekly";
    QTest::newRow("Up with nothing selected: the last row")
        << -1 << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 2 << "weekly";
}

void TstListView::keysWorkByRows()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, selected);
    QFETCH(QString, message);

    Window w;
    // With -1 the list is left as it opens, with no row marked. It is then given the focus by
    // setFocus() and not by a click, which could select a row.
    if (from >= 0)
        w.form.ClickRow(from);
    w.form.List()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.form.List(), Qt::Key(key), modifiers);
    QCOMPARE(w.form.Selected(), selected);
    // The window's index and the marked row are kept apart, so both are compared. For -1 the list
    // of marked rows has to be empty.
    QCOMPARE(w.form.MarkedRows(), selected >= 0 ? QList<int>({ selected }) : QList<int>());
    QCOMPARE(w.form.Text(IDC_MESSAGE), message);
    // The next move starts from the marked row.
    if (selected >= 0) {
        // Catches a view whose hidden current row differs from the marked one: the mark would look
        // right and the next key would start elsewhere. From 0 the move gives 1; from 2 it stays
        // at 2, the last row.
        QTest::keyClick(w.form.List(), Qt::Key_Down);
        QCOMPARE(w.form.Selected(), qMin(selected + 1, 2));
    }
}

void TstListView::rowUnderTheMouseIsUnderlinedAndNoCellIsFramed()
{
    Window w;
    QTableView* list = w.form.List();
    auto* delegate = dynamic_cast<ListRowDelegate*>(list->itemDelegate());
    QVERIFY(delegate);
    // Asks the delegate how it would draw a cell, without comparing pixels. The option is prepared
    // from the list as the view would do it.
    const auto look = [&](int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        // The focus state is switched on first, so its absence afterwards is the delegate's doing
        // and not just a cell that never had it.
        option.state |= QStyle::State_HasFocus;
        delegate->initStyleOption(&option, list->model()->index(row, column));
        return option;
    };

    QTest::mouseMove(list->viewport(), w.form.RowCentre(1));
    QCOMPARE(delegate->HoverRow(), 1);
    // The underline belongs to the whole row, so each of the three columns must have it while the
    // row above has none.
    for (int column = 0; column < 3; ++column) {
        QVERIFY(look(1, column).font.underline());
        QVERIFY(!look(0, column).font.underline());
        QVERIFY(!(look(1, column).state & QStyle::State_HasFocus));
    }
    // The event is sent by hand, because there is no real pointer to leave the view. The delegate
    // has to forget its row, or the underline would stay after the mouse had gone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list->viewport(), &leave);
    QVERIFY(!look(1, 0).font.underline());
}

void TstListView::wheelScrollsByWholeRows()
{
    AlarmEventArray alarms;
    for (int i = 0; i < 60; ++i) {
        // Sixty alarms, one for each minute from 01:00 to 01:59, make a list long enough to scroll
        // in both directions.
        const QByteArray time = QStringLiteral("01:%1:00 AM").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        alarms.Append(Daily(time, "many"));
    }
    Window w(alarms);
    QTableView* list = w.form.List();
    QCOMPARE(list->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    // A notch of a common wheel is 120 and a negative value scrolls down. The 40 stands for a
    // finer wheel that sends a third of a notch, where a view scrolling by pixels could stop in
    // the middle of a row.
    for (const int delta : { -120, -40, -120, 120 }) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
        // The top row is always shown whole.
        const int top = list->rowAt(0);
        // The first visible row must start exactly at the view's upper edge; a negative top would
        // mean that part of it is cut off.
        QCOMPARE(list->visualRect(list->model()->index(top, 0)).top(), 0);
    }
    // The steps add up to 160 downwards, so the list must have left its first row. Without this
    // check a list that ignored the wheel would pass the loop.
    QVERIFY(list->rowAt(0) > 0);
}

// Builds the application and runs the slots. No special screens are needed here, so the ready-made
// main is enough.
QTEST_MAIN(TstListView)
#include "tst_listview.moc"
