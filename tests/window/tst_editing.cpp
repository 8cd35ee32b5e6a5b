// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using Access = CAlarmDlgTestAccess;

namespace {
// The window as start-up leaves it, shown, at 07/03/2024 12:05:09 AM.
struct Window : WindowFixture {
    // Built after the base's window and destroyed before it, so the driver never outlives the
    // dialog it drives.
    FormDriver form { dlg };
    // A directory for this Window alone, removed with it, so one test cannot read the alarms
    // another one saved.
    QTemporaryDir dir;
    // The alarms as File > Save As writes them, read back.
    AlarmEventArray Saved()
    {
        // The name is the same at each call, so what is read back is the newest save.
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        // The path is queued before the command, because Save As asks for a file name while
        // OnCommand runs.
        fake.fileDialogs.Queue(path);
        // Saving goes through the window's own command, so a check on the result covers the
        // writing and reading of the file as well as the list in memory.
        dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
        AlarmEventArray saved;
        for (const AlarmEvent& event : ReadAlarmFile(Fixtures::ReadFile(path)))
            saved.Append(event);
        return saved;
    }
    // Returns a copy, since the array Saved() gives is gone when the call ends; a test that binds
    // it to a const reference keeps that copy alive. Each call saves and reads the file again. The
    // index must be that of a saved alarm.
    AlarmEvent Event(int i) { return Saved().At(i); }
    // The weekday code lives in memory only (the file keeps the repeat code), where the due rule reads it.
    std::int32_t WeekdayCode(int i) const { return dlg.Events().Ref(i).weekdayCode; }
    // An index left past the last row shows nowhere; only the window knows it until rows come back.
    int StaleSelection() const { return Access::selectedIndex(dlg); }
    // Nothing was shown to the user: no message box and no dialog.
    bool NothingShown() const
    {
        // File dialogs are not counted here, so a test may call Saved() or Event(), which go
        // through Save As, before this check.
        return fake.messages.errors.isEmpty() && fake.messages.nonBlockingErrors.isEmpty()
            && fake.modal.dialogTitles.isEmpty();
    }
};

using Fixtures::Daily;
using Fixtures::Messages;
using Fixtures::Once;
using Fixtures::Record;
using Fixtures::WithSound;

// How the user presses a button: the mouse, or Space once the focus is on it.
enum class By { Mouse, Space };

// The two ways differ in where the focus is when the button's handler disables the button: with
// Space it is on the button itself and has to go somewhere else.
void PressBy(FormDriver& form, int id, By by)
{
    if (by == By::Mouse) {
        form.Press(id);
        return;
    }
    // The button must be enabled at this point, since a disabled widget takes neither the focus
    // nor the key.
    form.Button(id)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Button(id), Qt::Key_Space);
}

// Enter where the focus is, as the user presses it next.
void PressEnter(CAlarmDlg& dlg)
{
    // Asks the dialog, not the application: the dialog remembers which child was given the focus
    // last even while its window is not the active one.
    QWidget* focused = dlg.focusWidget();
    // A failure here leaves only this helper; the test is marked as failed, but its caller goes
    // on.
    QVERIFY(focused);
    // A key that the focused widget ignores passes on to its parents, which is how Enter in a text
    // box can reach the dialog's default button.
    QTest::keyClick(focused, Qt::Key_Return);
}
}

// Lets By be the type of a test data column. The macro specialises a template of Qt's, so it has
// to stand at global scope, outside the unnamed namespace, and ahead of the column that uses it.
Q_DECLARE_METATYPE(By)

class TstEditing : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot of this name after each test function, and after each data row of
    // those that have rows.
    void cleanup();

    void startState();
    void addStoresTheFormAndSelectsTheNewRow();
    void addDerivesRepeatAndWeekdayCodes_data();
    void addDerivesRepeatAndWeekdayCodes();
    void addStoresKillMinutesWithAutoKillClear();
    void addTakesTheFlagOfTheAlarmThatRangLast();
    void badOrDuplicateFormLeavesAddDisabledSilently_data();
    void badOrDuplicateFormLeavesAddDisabledSilently();
    void weeklyModeIgnoresTheDateBox();
    void editOnlyTheMessageAndUpdate();
    void moveToAFreeTimeAndUpdate();
    void movingOntoAnotherAlarmDisablesUpdate();
    void updateChangesTheWeekday();
    void removeAtEachPosition_data();
    void removeAtEachPosition();
    void removeWithoutSelectionRemovesNothing();
    void clearEmptiesTheListAndKeepsTheSelection();
    void selectionPastTheEndIsNoSelection();
    void frequencyShowsTheDateBoxOrTheWeekdayList_data();
    void frequencyShowsTheDateBoxOrTheWeekdayList();
    void onceCopiesTheClockEvenWhenChecked();
    void previewButtonsFollowThePreviewFlags_data();
    void previewButtonsFollowThePreviewFlags();
    void killTimeListFollowsAutoKill();
    void dateAndTimeBoxesTakeOnlyWhatFits_data();
    void dateAndTimeBoxesTakeOnlyWhatFits();
    void textsTravelAsUtf8();
    void focusAfterAButtonDisablesItself_data();
    void focusAfterAButtonDisablesItself();
    void enterPressesOnlyTheButtonAimedAt_data();
    void enterPressesOnlyTheButtonAimedAt();
    void weeklyCodeBeyondTheTableShowsNoDay();
    void accessibleActionsRunTheClickHandlers_data();
    void accessibleActionsRunTheClickHandlers();
    void accessibleActionsAnswerBeforeTheDialogOpens_data();
    void accessibleActionsAnswerBeforeTheDialogOpens();
    void accessibleTextGoesOnlyIntoBoxesThatTakeTyping_data();
    void accessibleTextGoesOnlyIntoBoxesThatTakeTyping();
};

// Each test's Window is a local, destroyed before this runs. A window or dialog still alive here
// was leaked, and could take the focus or keep state in the next test.
void TstEditing::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstEditing::startState()
{
    Window w;
    QVERIFY(w.form.Radio(IDC_ONCE)->isChecked());
    QCOMPARE(w.form.Text(IDC_DATE), QStringLiteral("07/03/2024"));
    QCOMPARE(w.form.Text(IDC_TIME), QStringLiteral("12:05:09 AM"));
    // Four places for Add, Update, Remove and Clear, with a dash where the button is disabled. At
    // the start the form holds a valid new alarm and the list is empty, so Add alone is enabled.
    QCOMPARE(w.form.Buttons(), QStringLiteral("A---"));
    // isHidden() asks about the box itself, whatever the state of the window around it.
    QVERIFY(!w.form.Edit(IDC_DATE)->isHidden());
    QVERIFY(w.form.Combo(IDC_WEEKDAY)->isHidden());
    QVERIFY(!w.form.Combo(IDC_KILL_TIME)->isEnabled());
}

// Adds two alarms, the second by changing parts of the form the first one left behind, and checks
// the file, the list, the selection and the buttons.
void TstEditing::addStoresTheFormAndSelectsTheNewRow()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("Dentist"));
    w.form.Toggle(IDC_AUTO_ALERT);
    w.form.Toggle(IDC_AUTO_KILL);
    // Index 4 of the list stands for 5 minutes, as the saved alarm shows below. Auto Kill is
    // ticked first because the list is disabled without it.
    w.form.Choose(IDC_KILL_TIME, 4);
    // The date is not typed again: the second alarm takes 03/07/2004 from the box, and the new
    // time keeps it from being a duplicate.
    w.form.Type(IDC_TIME, QStringLiteral("09:00:00 PM"));
    // The spaces around the text are deliberate: they must come through the form, the file and the
    // list untrimmed.
    w.form.Type(IDC_MESSAGE, QStringLiteral("  Call home "));
    w.form.Press(IDC_ADD);

    QCOMPARE(w.form.Rows(), 2);
    const AlarmEvent& first = w.Event(0);
    QCOMPARE(first.dateText, QByteArray("03/07/2004"));
    QCOMPARE(first.timeText, QByteArray("08:30:00 AM"));
    QCOMPARE(first.message, QByteArray("Dentist"));
    // No sound was chosen, so this is the one the form starts with.
    QCOMPARE(first.soundFile, QByteArray("alarm.wav"));
    QCOMPARE(first.repeatCode, kRepeatOnce);
    QCOMPARE(first.autoAlert, 0);
    QCOMPARE(first.autoKill, 0);
    // No alarm has rung in this window; addTakesTheFlagOfTheAlarmThatRangLast covers the other
    // case.
    QCOMPARE(first.extraFlag, false);
    const AlarmEvent& second = w.Event(1);
    QCOMPARE(second.timeText, QByteArray("09:00:00 PM"));
    QCOMPARE(second.message, QByteArray("  Call home "));
    QCOMPARE(second.autoAlert, 1);
    QCOMPARE(second.autoKill, 1);
    QCOMPARE(second.killMinutes, 5);

    QCOMPARE(w.form.Rows(), 2);
    QCOMPARE(w.form.Row(0), QStringList({ "03/07/2004", "08:30:00 AM", "Dentist" }));
    QCOMPARE(w.form.Row(1), QStringList({ "03/07/2004", "09:00:00 PM", "  Call home " }));
    QCOMPARE(w.form.Selected(), 1);
    // Row 1 alone is marked: adding moves the mark from row 0 and does not extend it.
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 1 }));
    // The form still shows the new alarm, which is now a duplicate of itself.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    QVERIFY(w.NothingShown());
}

void TstEditing::addDerivesRepeatAndWeekdayCodes_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("dateBox");
    QTest::addColumn<int>("weeklyChoice");
    QTest::addColumn<QByteArray>("dateText");
    QTest::addColumn<std::int32_t>("repeatCode");
    QTest::addColumn<std::int32_t>("weekdayCode");
    // The repeat code is the day's index in the weekday list, where Mondays is 0, while the
    // weekday code has Sunday as 1 and Monday as 2. No single offset leads from one to the other:
    // 6 gives 1, 0 gives 2 and 8 gives 9.
    QTest::newRow("weekly Sundays") << IDC_WEEKLY << QString() << 6 << QByteArray("Sundays") << 6 << 1;
    QTest::newRow("weekly Weekends") << IDC_WEEKLY << QString() << 8 << QByteArray("Weekends") << 8 << 9;
    QTest::newRow("weekly Mondays") << IDC_WEEKLY << QString() << 0 << QByteArray("Mondays") << 0 << 2;
    // A daily alarm has no weekday, so its weekday code is 0; a dated alarm has 0 too.
    QTest::newRow("Daily radio") << IDC_DAILY << QString() << 0 << QByteArray("Daily") << kRepeatDaily << 0;
    // The text decides here, not the radio button: the word Daily in the date box makes a daily
    // alarm even in Once mode.
    QTest::newRow("Daily typed in Once mode")
        << IDC_ONCE << QStringLiteral("Daily") << 0 << QByteArray("Daily") << kRepeatDaily << 0;
    QTest::newRow("date in Once mode") << IDC_ONCE << QStringLiteral("12/31/2030") << 0 << QByteArray("12/31/2030")
                                       << kRepeatOnce << 0;
}

void TstEditing::addDerivesRepeatAndWeekdayCodes()
{
    QFETCH(int, radio);
    QFETCH(QString, dateBox);
    QFETCH(int, weeklyChoice);
    Window w;
    // The frequency comes before the texts, because clicking Once copies the clock into the date
    // and time boxes and would overwrite what had been typed.
    w.form.Toggle(radio);
    if (!dateBox.isEmpty())
        w.form.Type(IDC_DATE, dateBox);
    // The weekday list is in use in Weekly mode only; in the other rows the column is just a
    // filler.
    if (radio == IDC_WEEKLY)
        w.form.Choose(IDC_WEEKDAY, weeklyChoice);
    w.form.Type(IDC_TIME, QStringLiteral("07:00:00 AM"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("A---"));
    w.form.Press(IDC_ADD);

    QCOMPARE(w.form.Rows(), 1);
    // QTEST compares with the column of that name in the current data row.
    QTEST(w.Event(0).dateText, "dateText");
    QTEST(w.Event(0).repeatCode, "repeatCode");
    // Read from the window and not from the saved alarm, since the file does not carry this code.
    QTEST(w.WeekdayCode(0), "weekdayCode");
    QTEST(w.form.Row(0).first().toUtf8(), "dateText");
}

// The list can be set only while Auto Kill is ticked, so the test ticks it, chooses and unticks it
// again. The alarm must then store the 45 minutes of index 8 although its autoKill is 0.
void TstEditing::addStoresKillMinutesWithAutoKillClear()
{
    Window w;
    w.form.Toggle(IDC_AUTO_KILL);
    w.form.Choose(IDC_KILL_TIME, 8);
    w.form.Toggle(IDC_AUTO_KILL);
    QVERIFY(!w.form.Combo(IDC_KILL_TIME)->isEnabled());
    w.form.Press(IDC_ADD);
    QCOMPARE(w.Event(0).autoKill, 0);
    QCOMPARE(w.Event(0).killMinutes, 45);
}

void TstEditing::addTakesTheFlagOfTheAlarmThatRangLast()
{
    Window w;
    // An alarm read from a file with its flag set rings at 12:05:10 AM.
    AlarmEvent flagged = Daily("12:05:10 AM", "flagged");
    // The flag is set on the alarm itself: it enters the window with the opened file and not
    // through the form.
    flagged.extraFlag = true;
    AlarmEventArray alarms;
    alarms.Append(flagged);
    OpenAlarms(w.dlg, w.fake, alarms);
    // From 12:05:09 AM, 1010 ms lead just past 12:05:10, when the alarm is due.
    w.fake.Advance(1010);
    // Without this check the test could not tell a flag that was not passed on from an alarm that
    // did not ring. The pointer is tested first, as there may be no alarm player yet.
    QVERIFY(w.fake.players.alarm && w.fake.players.alarm->IsPlaying());

    w.form.Type(IDC_TIME, QStringLiteral("10:00:00 AM"));
    w.form.Press(IDC_ADD);
    QCOMPARE(w.form.Rows(), 2);
    // Nothing was done in the form to set the flag, so the new alarm, at index 1, can only have it
    // from the one that rang.
    QCOMPARE(w.Event(1).extraFlag, true);

    // Update keeps each alarm's own flag.
    w.form.ClickRow(1);
    w.form.Type(IDC_MESSAGE, QStringLiteral("edited"));
    w.form.Press(IDC_UPDATE);
    QCOMPARE(w.Event(1).message, QByteArray("edited"));
    QCOMPARE(w.Event(1).extraFlag, true);
}

void TstEditing::badOrDuplicateFormLeavesAddDisabledSilently_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // The same date and time as the alarm the test adds first; the other message does not make it
    // a different alarm.
    QTest::newRow("duplicate of an alarm") << QStringLiteral("03/07/2004") << QStringLiteral("08:30:00 AM");
    // The date and time are valid but for one detail in each of the rows from here on, so a
    // failure names the rule that was lost. Here month and day lack their leading zeros.
    QTest::newRow("date without zeros") << QStringLiteral("3/7/2004") << QStringLiteral("10:00:00 AM");
    QTest::newRow("month 13") << QStringLiteral("13/01/2004") << QStringLiteral("10:00:00 AM");
    // The word is matched with its case: Daily is accepted, as addDerivesRepeatAndWeekdayCodes
    // shows, and daily is not.
    QTest::newRow("lower-case daily") << QStringLiteral("daily") << QStringLiteral("10:00:00 AM");
    // The clock has twelve hours, so the first hour of the day is written 12, as in the start time
    // 12:05:09 AM, and 00 is refused.
    QTest::newRow("hour zero") << QStringLiteral("03/07/2004") << QStringLiteral("00:30:00 AM");
    QTest::newRow("lower-case am") << QStringLiteral("03/07/2004") << QStringLiteral("08:30:00 am");
    QTest::newRow("no seconds") << QStringLiteral("03/07/2004") << QStringLiteral("08:30 AM");
    QTest::newRow("empty time") << QStringLiteral("03/07/2004") << QString();
}

void TstEditing::badOrDuplicateFormLeavesAddDisabledSilently()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.Type(IDC_DATE, date);
    w.form.Type(IDC_TIME, time);
    QVERIFY(!w.form.Button(IDC_ADD)->isEnabled());
    // The disabled button is pressed all the same, and then Enter is sent from the time box, which
    // would run Add as the default button. Neither may add a row.
    w.form.Press(IDC_ADD);
    QTest::keyClick(w.form.Edit(IDC_TIME), Qt::Key_Return);
    QCOMPARE(w.form.Rows(), 1);
    // The form keeps what was typed and nothing tells the user why.
    QCOMPARE(w.form.Text(IDC_DATE), date);
    QCOMPARE(w.form.Text(IDC_TIME), time);
    QVERIFY(w.NothingShown());
}

void TstEditing::weeklyModeIgnoresTheDateBox()
{
    Window w;
    w.form.Type(IDC_DATE, QStringLiteral("garbage"));
    // The list is empty, so with a date that cannot be read there is nothing for any of the four
    // buttons to do.
    QCOMPARE(w.form.Buttons(), QStringLiteral("----"));
    // In Weekly mode the day comes from the weekday list, so the unreadable text left in the date
    // box no longer counts. The time is still the valid one from the start.
    w.form.Toggle(IDC_WEEKLY);
    QCOMPARE(w.form.Buttons(), QStringLiteral("A---"));
    // The time is checked in Weekly mode as well: an hour without its leading zero disables Add.
    w.form.Type(IDC_TIME, QStringLiteral("7:00:00 AM"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("----"));
}

void TstEditing::editOnlyTheMessageAndUpdate()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    w.form.ClickRow(0);
    QCOMPARE(w.form.Text(IDC_MESSAGE), QStringLiteral("first"));
    // A clicked alarm fills the form, which then equals it: Add is off as the form is a duplicate,
    // and Update is off as nothing has changed.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));

    w.form.Type(IDC_MESSAGE, QStringLiteral("first, changed"));
    // The alarm being edited does not count as a duplicate that blocks Update. Add stays off,
    // because the date and time are still taken by that alarm.
    QCOMPARE(w.form.Buttons(), QStringLiteral("-URC"));
    // Typing the old text back turns Update off again, so the form is compared with the stored
    // alarm; that an edit took place is not enough.
    w.form.Type(IDC_MESSAGE, QStringLiteral("first"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    w.form.Type(IDC_MESSAGE, QStringLiteral("first, changed"));
    w.form.Press(IDC_UPDATE);

    QCOMPARE(Messages(w.Saved()), QStringList({ "first, changed", "second" }));
    QCOMPARE(w.Event(0).timeText, QByteArray("08:30:00 AM"));
    QCOMPARE(w.form.Row(0), QStringList({ "03/07/2004", "08:30:00 AM", "first, changed" }));
    QCOMPARE(w.form.Selected(), 0);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 0 }));
    // The stored alarm has caught up with the form, so there is nothing left to update.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    QVERIFY(w.NothingShown());
}

void TstEditing::moveToAFreeTimeAndUpdate()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    w.form.ClickRow(0);
    w.form.Type(IDC_TIME, QStringLiteral("11:45:00 PM"));
    // At a free time the form could be a new alarm or a change to the selected one, so both Add
    // and Update are offered.
    QCOMPARE(w.form.Buttons(), QStringLiteral("AURC"));
    w.form.Press(IDC_UPDATE);

    QCOMPARE(w.form.Rows(), 2);
    // The alarm stays at index 0 although 11:45 PM is later than its neighbour's 09:30 AM: Update
    // changes it in place and does not sort the list.
    QCOMPARE(w.Event(0).timeText, QByteArray("11:45:00 PM"));
    QCOMPARE(w.Event(0).message, QByteArray("first"));
    QCOMPARE(w.Event(1).timeText, QByteArray("09:30:00 AM"));
    QCOMPARE(w.form.Selected(), 0);
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
}

void TstEditing::movingOntoAnotherAlarmDisablesUpdate()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    w.form.ClickRow(0);
    // The message is changed first, which by itself would enable Update. That it is off at the end
    // is therefore due to the time of the other alarm.
    w.form.Type(IDC_MESSAGE, QStringLiteral("changed"));
    w.form.Type(IDC_TIME, QStringLiteral("09:30:00 AM"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
}

void TstEditing::updateChangesTheWeekday()
{
    Window w;
    // Weekly is chosen before the day, since the weekday list is not in use in the other modes.
    w.form.Toggle(IDC_WEEKLY);
    w.form.Choose(IDC_WEEKDAY, 0);
    w.form.Type(IDC_TIME, QStringLiteral("07:00:00 AM"));
    w.form.Press(IDC_ADD);
    QCOMPARE(w.WeekdayCode(0), 2);

    w.form.Choose(IDC_WEEKDAY, 1);
    w.form.Press(IDC_UPDATE);
    QCOMPARE(w.Event(0).dateText, QByteArray("Tuesdays"));
    QCOMPARE(w.Event(0).repeatCode, 1);
    // Update has to derive this code anew along with the text and the repeat code. With the old 2,
    // the alarm would read Tuesdays but still be due on Mondays.
    QCOMPARE(w.WeekdayCode(0), 3);
}

void TstEditing::removeAtEachPosition_data()
{
    QTest::addColumn<int>("alarms");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QStringList>("left");
    // The index stays where it was, so the selection passes to the alarm that moved up: with alarm
    // 0 gone, index 0 is alarm 1.
    QTest::newRow("first of five") << 5 << 0 << 0 << QStringList({ "1", "2", "3", "4" });
    QTest::newRow("middle of five") << 5 << 2 << 2 << QStringList({ "0", "1", "3", "4" });
    // Index 4 no longer exists among the four alarms left, so the selection moves back to 3.
    QTest::newRow("last of five") << 5 << 4 << 3 << QStringList({ "0", "1", "2", "3" });
    QTest::newRow("only alarm") << 1 << 0 << -1 << QStringList();
}

void TstEditing::removeAtEachPosition()
{
    QFETCH(int, alarms);
    QFETCH(int, row);
    QFETCH(int, selectedAfter);
    Window w;
    // The times run from 01:00:00 AM upwards, with the index as message. The literal 0 in front
    // makes a two-digit hour for up to nine alarms; a tenth would give 010 and be refused.
    for (int i = 0; i < alarms; ++i)
        w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("0%1:00:00 AM").arg(i + 1), QString::number(i));
    // Adding leaves the last row selected, so the row to remove has to be clicked.
    w.form.ClickRow(row);
    w.form.Press(IDC_REMOVE);

    QTEST(Messages(w.Saved()), "left");
    QCOMPARE(w.form.Rows(), alarms - 1);
    QCOMPARE(w.form.Selected(), selectedAfter);
    // Selected() cannot tell an index past the end from none at all. Removing the only alarm must
    // really reset the index to -1, unlike Clear, which leaves it.
    if (selectedAfter < 0)
        QCOMPARE(w.StaleSelection(), -1);
    QCOMPARE(w.form.MarkedRows(), selectedAfter < 0 ? QList<int>() : QList<int>({ selectedAfter }));
    // The form still shows the removed alarm, no longer a duplicate.
    QCOMPARE(w.form.Text(IDC_MESSAGE), QString::number(row));
    // The time of the removed alarm is free again, so Add is on. Update is on too if a selection
    // is left, because the form differs from the alarm now selected.
    QCOMPARE(w.form.Buttons(), selectedAfter < 0 ? QStringLiteral("A---") : QStringLiteral("AURC"));
}

void TstEditing::removeWithoutSelectionRemovesNothing()
{
    Window w;
    // The alarm is opened and not added through the form, because adding would select it.
    AlarmEventArray alarms;
    alarms.Append(Daily("08:00:00 AM", "kept"));
    OpenAlarms(w.dlg, w.fake, alarms);
    QCOMPARE(w.form.Selected(), -1);
    QVERIFY(!w.form.Button(IDC_REMOVE)->isEnabled());
    // The command is sent straight to the dialog, past the disabled button, so the handler itself
    // has to cope with there being no selection.
    w.dlg.OnCommand(ID_LIST_REMOVEEVENT, CommandSource::Menu);
    QCOMPARE(Messages(w.Saved()), QStringList({ "kept" }));
    QCOMPARE(w.form.Selected(), -1);
    QVERIFY(w.form.MarkedRows().isEmpty());
}

void TstEditing::clearEmptiesTheListAndKeepsTheSelection()
{
    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    w.form.Press(IDC_CLEAR);
    QCOMPARE(w.form.Rows(), 0);
    QCOMPARE(w.form.Rows(), 0);
    // Clear leaves the index at 1 with no rows behind it. What uses the index must therefore
    // compare it with the number of alarms first.
    QCOMPARE(w.StaleSelection(), 1);
    // The form still shows the second alarm, whose time is free now that the list is empty.
    QCOMPARE(w.form.Buttons(), QStringLiteral("A---"));

    w.form.Press(IDC_ADD);
    QCOMPARE(w.form.Rows(), 1);
    // Adding selects the new row and so replaces the stale index 1 with 0.
    QCOMPARE(w.form.Selected(), 0);
    QCOMPARE(w.form.MarkedRows(), QList<int>({ 0 }));
}

void TstEditing::selectionPastTheEndIsNoSelection()
{
    Window w;
    // Row 3 of four selected, then the list cleared: the index stays, past the end of what comes next.
    for (int i = 0; i < 4; ++i)
        w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("0%1:00:00 AM").arg(i + 1), QString::number(i));
    w.form.ClickRow(3);
    w.form.Press(IDC_CLEAR);
    QCOMPARE(w.StaleSelection(), 3);
    // The form's sound and kill time as it starts.
    AlarmEvent alarm = WithSound(Once("07/03/2024", "12:05:09 AM", ""), "alarm.wav");
    AlarmEventArray alarms;
    alarms.Append(alarm);
    OpenAlarms(w.dlg, w.fake, alarms);
    // Brings the date and time of the clock into the form, in place of those of the alarms added
    // above.
    w.form.Toggle(IDC_ONCE);
    w.form.Type(IDC_MESSAGE, QString());
    // The form duplicates alarm 0; with no alarm at index 3 there is nothing to update.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    // If the stale index were taken for alarm 0, this change would enable Update, as it does in
    // editOnlyTheMessageAndUpdate.
    w.form.Type(IDC_MESSAGE, QStringLiteral("other"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    QCOMPARE(w.form.MarkedRows(), QList<int>());
}

void TstEditing::frequencyShowsTheDateBoxOrTheWeekdayList_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("dateShown");
    QTest::addColumn<bool>("dateEnabled");
    QTest::addColumn<bool>("weekdayShown");
    QTest::newRow("Once") << IDC_ONCE << true << true << false;
    // The date box stays in view but locked, since in this mode it holds the word Daily and not
    // something to edit.
    QTest::newRow("Daily") << IDC_DAILY << true << false << false;
    QTest::newRow("Weekly") << IDC_WEEKLY << false << false << true;
}

void TstEditing::frequencyShowsTheDateBoxOrTheWeekdayList()
{
    QFETCH(int, radio);
    Window w;
    // Start from another mode, so each row sees a change.
    w.form.Toggle(radio == IDC_WEEKLY ? IDC_DAILY : IDC_WEEKLY);
    w.form.Toggle(radio);
    QTEST(!w.form.Edit(IDC_DATE)->isHidden(), "dateShown");
    QTEST(w.form.Edit(IDC_DATE)->isEnabled(), "dateEnabled");
    QTEST(!w.form.Combo(IDC_WEEKDAY)->isHidden(), "weekdayShown");
    // The same column serves for shown and for enabled: the weekday list is either both or
    // neither.
    QTEST(w.form.Combo(IDC_WEEKDAY)->isEnabled(), "weekdayShown");
    // What the frequency means for an alarm shows in what Add stores.
    w.form.Press(IDC_ADD);
    // In Once mode the date is the clock's, copied in by the click; in Weekly mode no day was
    // chosen, so it is the list's first entry.
    QCOMPARE(w.Event(0).dateText,
        radio == IDC_ONCE        ? QByteArray("07/03/2024")
            : radio == IDC_DAILY ? QByteArray("Daily")
                                 : QByteArray("Mondays"));
}

void TstEditing::onceCopiesTheClockEvenWhenChecked()
{
    Window w;
    w.form.Type(IDC_DATE, QStringLiteral("01/01/2030"));
    w.form.Type(IDC_TIME, QStringLiteral("10:00:00 AM"));
    // 61010 ms after 12:05:09 AM the clock shows 12:06:10 AM, so the copied time differs from both
    // the typed time and the one at the start.
    w.fake.Advance(61010);
    // Once is checked already, so clicking it changes no state. The copying must hang on the
    // click; a handler for the change of state would not run.
    QVERIFY(w.form.Radio(IDC_ONCE)->isChecked());
    w.form.Toggle(IDC_ONCE);
    QCOMPARE(w.form.Text(IDC_DATE), QStringLiteral("07/03/2024"));
    QCOMPARE(w.form.Text(IDC_TIME), QStringLiteral("12:06:10 AM"));

    // Daily writes the word and keeps the time; Weekly changes no text.
    w.form.Toggle(IDC_DAILY);
    QCOMPARE(w.form.Text(IDC_DATE), QStringLiteral("Daily"));
    QCOMPARE(w.form.Text(IDC_TIME), QStringLiteral("12:06:10 AM"));
    w.form.Toggle(IDC_WEEKLY);
    QCOMPARE(w.form.Text(IDC_DATE), QStringLiteral("Daily"));
    QCOMPARE(w.form.Text(IDC_TIME), QStringLiteral("12:06:10 AM"));
}

void TstEditing::previewButtonsFollowThePreviewFlags_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("buttons"); // play, pause, stop
    QTest::newRow("stopped") << QList<int> {} << QStringLiteral("P--");
    QTest::newRow("playing") << QList<int> { IDC_PREVIEW_PLAY } << QStringLiteral("-|X");
    // While paused, Play is offered again and Stop stays available; Pause alone is off.
    QTest::newRow("paused") << QList<int> { IDC_PREVIEW_PLAY, IDC_PREVIEW_PAUSE } << QStringLiteral("P-X");
    QTest::newRow("stopped again") << QList<int> { IDC_PREVIEW_PLAY, IDC_PREVIEW_STOP } << QStringLiteral("P--");
}

void TstEditing::previewButtonsFollowThePreviewFlags()
{
    QFETCH(QList<int>, presses);
    Window w;
    // The presses build on each other: Pause and Stop can be pressed only after Play has started
    // the preview.
    for (int id : presses)
        w.form.Press(id);
    // The buttons follow the preview through every later refresh of the form.
    w.form.Type(IDC_MESSAGE, QStringLiteral("refresh"));
    // One place each for Play, Pause and Stop, with a dash where the button is disabled, in the
    // manner of FormDriver's Buttons().
    QString buttons;
    buttons += w.form.Button(IDC_PREVIEW_PLAY)->isEnabled() ? QLatin1Char('P') : QLatin1Char('-');
    buttons += w.form.Button(IDC_PREVIEW_PAUSE)->isEnabled() ? QLatin1Char('|') : QLatin1Char('-');
    buttons += w.form.Button(IDC_PREVIEW_STOP)->isEnabled() ? QLatin1Char('X') : QLatin1Char('-');
    QTEST(buttons, "buttons");
}

void TstEditing::killTimeListFollowsAutoKill()
{
    Window w;
    w.form.Toggle(IDC_AUTO_KILL);
    QVERIFY(w.form.Combo(IDC_KILL_TIME)->isEnabled());
    // Index 6 is 15 minutes, stored with the alarm that is added next and selected by it.
    w.form.Choose(IDC_KILL_TIME, 6);
    w.form.Press(IDC_ADD);
    QCOMPARE(w.Event(0).killMinutes, 15);

    // Unticked, the list keeps its choice and the choice still counts for Update.
    w.form.Toggle(IDC_AUTO_KILL);
    QVERIFY(!w.form.Combo(IDC_KILL_TIME)->isEnabled());
    QCOMPARE(w.form.Combo(IDC_KILL_TIME)->currentIndex(), 6);
    // Unticking is itself a change to the selected alarm, so Update comes on although the list's
    // choice is the same.
    QCOMPARE(w.form.Buttons(), QStringLiteral("-URC"));
    w.form.Toggle(IDC_AUTO_KILL);
    // Ticked again with index 6 still chosen, the form equals the stored alarm. The next step
    // changes the choice alone.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    w.form.Choose(IDC_KILL_TIME, 7);
    QCOMPARE(w.form.Buttons(), QStringLiteral("-URC"));
}

void TstEditing::dateAndTimeBoxesTakeOnlyWhatFits_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("date box") << IDC_DATE;
    QTest::newRow("time box") << IDC_TIME;
}

void TstEditing::dateAndTimeBoxesTakeOnlyWhatFits()
{
    QFETCH(int, box);
    Window w;
    QLineEdit* edit = w.form.Edit(box);
    // The widest forms the boxes are for fit whole.
    w.form.Type(box, QStringLiteral("12/31/2004"));
    QCOMPARE(edit->text(), QStringLiteral("12/31/2004"));
    // Each box is given the date and the time in turn, so both boxes must have room for the wider
    // of the two.
    w.form.Type(box, QStringLiteral("12:59:59 PM"));
    QCOMPARE(edit->text(), QStringLiteral("12:59:59 PM"));

    // Typing stops where the box is full; the text never scrolls.
    const QString longText(60, QLatin1Char('W'));
    w.form.Type(box, longText);
    const QString kept = edit->text();
    // These three checks together say that the box took the beginning of the text, neither nothing
    // nor the whole of it, and dropped no letter in between.
    QVERIFY(!kept.isEmpty());
    QVERIFY(kept.size() < longText.size());
    QVERIFY(longText.startsWith(kept));
    // The limit is bounded from both sides: the text kept is narrower than the box, while one more
    // W would come within 16 pixels of the box's width or go past it. A limit that is far too
    // strict fails the second check.
    QVERIFY(edit->fontMetrics().horizontalAdvance(kept) < edit->width());
    QVERIFY(edit->fontMetrics().horizontalAdvance(kept + QLatin1Char('W')) > edit->width() - 16);
    // Typing into the full box must change nothing: no letter is added, and none of the old ones
    // is pushed out.
    QTest::keyClicks(edit, QStringLiteral("WWW"));
    QCOMPARE(edit->text(), kept);
    // Deleting makes room again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), kept.chopped(1));

    // A paste that would not fit is refused; one that fits goes in.
    w.form.Type(box, QStringLiteral("08"));
    QGuiApplication::clipboard()->setText(longText);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The paste is refused whole; it is not cut down to the part that would have fitted.
    QCOMPARE(edit->text(), QStringLiteral("08"));
    QGuiApplication::clipboard()->setText(QStringLiteral(":30:00 AM"));
    // The cursor is still behind the 08, so the two pieces join to 08:30:00 AM.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("08:30:00 AM"));
}

void TstEditing::textsTravelAsUtf8()
{
    Window w;
    const QString message = QStringLiteral("Caf\u00e9 \u2615 Gr\u00fc\u00dfe");
    w.form.Compose(IDC_MESSAGE, message);
    w.form.Press(IDC_ADD);
    QCOMPARE(w.Event(0).message, message.toUtf8());
    QCOMPARE(w.form.Row(0).at(2), message);

    // The box is emptied first, so the text checked next can only have come from the stored alarm.
    w.form.Type(IDC_MESSAGE, QString());
    w.form.ClickRow(0);
    QCOMPARE(w.form.Text(IDC_MESSAGE), message);
    // The text read back equals the stored bytes; a loss on the way would leave Update enabled on
    // an alarm nobody had changed.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
}

// The generated main runs the private slots in the order in which the class declares them, so the
// tests defined below this line run as well.
QTEST_MAIN(TstEditing)
#include "tst_editing.moc"

void TstEditing::focusAfterAButtonDisablesItself_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<By>("by");
    QTest::addColumn<int>("focus"); // the control that has the focus afterwards
    QTest::addColumn<QStringList>("afterEnter"); // the alarms' messages once Enter is pressed
    QTest::addColumn<bool>("snoozedAfterEnter");

    // Enter then runs Add, the default button, or nothing where Add is disabled.
    const QStringList both { "first", "second" };
    // The alarm just added makes the form a duplicate, so Add is off and Enter adds no fourth
    // alarm.
    QTest::newRow("Add: the form's first field, Add disabled")
        << IDC_ADD << By::Space << IDC_DATE << QStringList { "first", "second", "third" } << false;
    QTest::newRow("Update clicked: the field edited last")
        << IDC_UPDATE << By::Mouse << IDC_MESSAGE << QStringList { "first, changed", "second" } << false;
    QTest::newRow("Update by Space: the field edited last")
        << IDC_UPDATE << By::Space << IDC_MESSAGE << QStringList { "first, changed", "second" } << false;
    // The first Remove, in the test's preparation, takes away "first" and leaves the form showing
    // it. The one under test takes away "second", and Enter then adds "first" from the form.
    QTest::newRow("Remove of the last alarm: the field edited last, Enter adds the form's alarm")
        << IDC_REMOVE << By::Space << IDC_MESSAGE << QStringList { "first" } << false;
    // The form still shows "second", the alarm added last, so that is the one Enter brings back
    // into the emptied list.
    QTest::newRow("Clear: the field edited last, Enter adds the form's alarm")
        << IDC_CLEAR << By::Space << IDC_MESSAGE << QStringList { "second" } << false;
    // Enter in the list runs Add, which explains the third alarm. The last column checks that it
    // did not end the snooze.
    QTest::newRow("Snooze clicked: the list, still snoozed")
        << IDC_SNOOZE << By::Mouse << IDC_ALARM_LIST << QStringList { "first", "second", "third" } << true;
    QTest::newRow("Snooze by Space: the list, still snoozed")
        << IDC_SNOOZE << By::Space << IDC_ALARM_LIST << QStringList { "first", "second", "third" } << true;
    QTest::newRow("Stop Alarm, End Reminder: the list")
        << IDC_STOP_ALARM << By::Space << IDC_ALARM_LIST << QStringList { "first", "second", "third" } << false;
    QTest::newRow("preview play: the field edited last")
        << IDC_PREVIEW_PLAY << By::Space << IDC_MESSAGE << QStringList { "first", "second", "third" } << false;
}

void TstEditing::focusAfterAButtonDisablesItself()
{
    QFETCH(int, button);
    QFETCH(By, by);
    QFETCH(int, focus);
    QFETCH(QStringList, afterEnter);
    QFETCH(bool, snoozedAfterEnter);

    Window w;
    w.dlg.activateWindow();
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    // Each case brings the window to a state in which the button is enabled and pressing it once
    // disables it.
    switch (button) {
    case IDC_UPDATE:
        // Update needs a selected alarm that differs from the form, so row 0 is clicked and its
        // message changed.
        w.form.ClickRow(0);
        w.form.Type(IDC_MESSAGE, QStringLiteral("first, changed"));
        break;
    case IDC_REMOVE:
        w.form.ClickRow(0);
        // Leaves one alarm, so the press under test empties the list; with alarms left, Remove
        // would stay enabled and keep the focus.
        w.form.Press(IDC_REMOVE);
        break;
    case IDC_CLEAR:
        break;
    case IDC_SNOOZE:
    case IDC_STOP_ALARM:
        // A daily alarm rings at the next second; the form holds a third alarm ready to add.
        Access::setEvents(w.dlg, Fixtures::Alarms({ Daily("12:05:10 AM", "first"), Daily("12:05:20 AM", "second") }));
        // From 12:05:09 AM, 1500 ms pass 12:05:10, when the first alarm is due, but stay well
        // before the second one's 12:05:20.
        w.fake.Advance(1500);
        QVERIFY(Access::ringing(w.dlg));
        w.form.Type(IDC_TIME, QStringLiteral("10:30:00 AM"));
        w.form.Type(IDC_MESSAGE, QStringLiteral("third"));
        // Stop Alarm opens a dialog while its handler runs, so the answer has to be queued before
        // the press.
        if (button == IDC_STOP_ALARM)
            w.fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
        break;
    default:
        // For Add and for the preview the form holds a third alarm at a free time: Add is then
        // enabled, and after the preview starts Enter has something to add.
        w.form.Type(IDC_TIME, QStringLiteral("10:30:00 AM"));
        w.form.Type(IDC_MESSAGE, QStringLiteral("third"));
        break;
    }
    PressBy(w.form, button, by);
    // Confirms the condition of the whole test: had the button stayed enabled, the focus would
    // have had no reason to move.
    QVERIFY(!w.form.Button(button)->isEnabled());
    QCOMPARE(w.dlg.focusWidget(), w.dlg.Control(focus));

    PressEnter(w.dlg);
    QCOMPARE(Messages(w.Saved()), afterEnter);
    QCOMPARE(Access::snoozed(w.dlg), snoozedAfterEnter);
    // For Stop Alarm this shows that the dialog did open; in the other cases nothing was queued.
    QVERIFY(w.fake.modal.AllAnswersUsed());
    // After Enter the focus may rest on a push button only if that is Add. On another one, the
    // next Enter would press it unasked. The cast gives null for the boxes and the list, which are
    // allowed.
    QVERIFY(!qobject_cast<QPushButton*>(w.dlg.focusWidget()) || w.dlg.focusWidget() == w.form.Button(IDC_ADD));
}

void TstEditing::enterPressesOnlyTheButtonAimedAt_data()
{
    QTest::addColumn<int>("focus"); // where the user moved the focus before Enter
    QTest::addColumn<QStringList>("afterEnter");

    QTest::newRow("message box: Add") << IDC_MESSAGE << QStringList { "first", "second", "third" };
    QTest::newRow("the list: Add") << IDC_ALARM_LIST << QStringList { "first", "second", "third" };
    QTest::newRow("a radio button: Add") << IDC_WEEKLY << QStringList { "first", "second", "third" };
    // The selected alarm is "second", the one added last, so that is the one removed.
    QTest::newRow("Remove: Remove") << IDC_REMOVE << QStringList { "first" };
    QTest::newRow("Clear: Clear") << IDC_CLEAR << QStringList {};
    // Update writes the form over the selected "second", so "third" takes its place and the count
    // stays at two.
    QTest::newRow("Update: Update") << IDC_UPDATE << QStringList { "first", "third" };
}

void TstEditing::enterPressesOnlyTheButtonAimedAt()
{
    QFETCH(int, focus);
    QFETCH(QStringList, afterEnter);

    Window w;
    w.dlg.activateWindow();
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("09:30:00 AM"), QStringLiteral("second"));
    w.form.Type(IDC_TIME, QStringLiteral("10:30:00 AM"));
    w.form.Type(IDC_MESSAGE, QStringLiteral("third"));
    // With all four buttons enabled, Enter on the wrong one would change the list visibly, and
    // none can pass by being disabled.
    QCOMPARE(w.form.Buttons(), QStringLiteral("AURC"));

    w.dlg.Control(focus)->setFocus(Qt::TabFocusReason);
    PressEnter(w.dlg);
    QCOMPARE(Messages(w.Saved()), afterEnter);
}

void TstEditing::weeklyCodeBeyondTheTableShowsNoDay()
{
    Window w;
    // A weekly code with no entry in the weekday list, as an edited alarm file can hold.
    Access::setEvents(w.dlg, Fixtures::Alarms({ Record(9, "Mondays", "08:30:00 AM", "odd") }));
    w.form.ClickRow(0);
    // The code 9 lies past Weekends, which is 8, yet the alarm still counts as weekly.
    QVERIFY(w.form.Radio(IDC_WEEKLY)->isChecked());
    // No entry is shown, not even Mondays, which the alarm's own date text names: the day is
    // looked up by the code.
    QCOMPARE(w.form.Combo(IDC_WEEKDAY)->currentIndex(), -1);
    QCOMPARE(w.form.Combo(IDC_WEEKDAY)->currentText(), QString());
    w.form.Type(IDC_MESSAGE, QStringLiteral("odd, changed"));
    // With no day chosen the form is not a valid alarm, so the changed message does not enable
    // Update, nor does the free form enable Add.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));

    w.form.Choose(IDC_WEEKDAY, 2);
    // Choosing a day completes the form, which now differs from the odd alarm in day and message.
    QCOMPARE(w.form.Buttons(), QStringLiteral("AURC"));
    w.form.Press(IDC_ADD);
    QCOMPARE(w.Event(1).dateText, QByteArray("Wednesdays"));
    QCOMPARE(w.Event(1).repeatCode, 2);
}

void TstEditing::accessibleActionsRunTheClickHandlers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("action");
    // The window's own numbering: 0 is Once, 1 is Daily and 2 is Weekly.
    QTest::addColumn<int>("frequency");
    QTest::addColumn<QString>("date"); // the date box afterwards
    QTest::addColumn<bool>("killTimeEnabled");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("alarms");

    // Taken from Qt and not spelled out, since doAction() finds an action by comparing these
    // names.
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    // The form starts as the alarm just added: Once, 03/07/2004 08:30:00 AM, both options clear.
    QTest::newRow("Daily, toggle") << IDC_DAILY << toggle << 1 << "Daily" << false << "AURC" << 1;
    QTest::newRow("Weekly, toggle") << IDC_WEEKLY << toggle << 2 << "03/07/2004" << false << "AURC" << 1;
    // The click handler runs although the button's state does not change, so the date becomes the
    // clock's, as in onceCopiesTheClockEvenWhenChecked.
    QTest::newRow("Once while checked, toggle") << IDC_ONCE << toggle << 0 << "07/03/2024" << false << "AURC" << 1;
    QTest::newRow("Auto Kill, toggle") << IDC_AUTO_KILL << toggle << 0 << "03/07/2004" << true << "-URC" << 1;
    QTest::newRow("Auto Kill, press") << IDC_AUTO_KILL << press << 0 << "03/07/2004" << true << "-URC" << 1;
    QTest::newRow("Auto Alert, toggle") << IDC_AUTO_ALERT << toggle << 0 << "03/07/2004" << false << "-URC" << 1;
    QTest::newRow("Auto Alert, press") << IDC_AUTO_ALERT << press << 0 << "03/07/2004" << false << "-URC" << 1;
    QTest::newRow("Remove, press") << IDC_REMOVE << press << 0 << "03/07/2004" << false << "A---" << 0;
    // A disabled button must ignore the request: the form, the buttons and the number of alarms
    // stay as they were.
    QTest::newRow("Add, press while disabled") << IDC_ADD << press << 0 << "03/07/2004" << false << "--RC" << 1;
}

void TstEditing::accessibleActionsRunTheClickHandlers()
{
    QFETCH(int, id);
    QFETCH(QString, action);
    QFETCH(int, frequency);
    QFETCH(QString, date);
    QFETCH(bool, killTimeEnabled);
    QFETCH(QString, buttons);
    QFETCH(int, alarms);

    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    // Qt keeps and owns the interface, so the test does not delete it.
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w.dlg.Control(id));
    QVERIFY(control && control->actionInterface());
    // The names are checked for enabled controls only; the row with Add disabled just sends the
    // action and expects no effect.
    if (w.dlg.Control(id)->isEnabled())
        QVERIFY(control->actionInterface()->actionNames().contains(action));
    control->actionInterface()->doAction(action);
    // The tool's call has returned; the click comes from the event loop.
    QCOMPARE(w.form.Buttons(), QStringLiteral("--RC"));
    QCOMPARE(Access::frequency(w.dlg), 0);
    // Delivers the posted click at once, without waiting or letting timers run.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(Access::frequency(w.dlg), frequency);
    QCOMPARE(w.form.Text(IDC_DATE), date);
    // Asks whether the list would show if the dialog did, so the answer does not depend on the
    // dialog's own visibility.
    QCOMPARE(w.form.Combo(IDC_WEEKDAY)->isVisibleTo(&w.dlg), frequency == 2);
    QCOMPARE(w.form.Combo(IDC_KILL_TIME)->isEnabled(), killTimeEnabled);
    QCOMPARE(w.form.Buttons(), buttons);
    QCOMPARE(w.Saved().Count(), alarms);
    // The ids in the data are those of buttons, so the cast gives no null. For those that can be
    // checked, a screen reader must be told the state that is on the screen.
    if (const auto* box = qobject_cast<QAbstractButton*>(w.dlg.Control(id)); box->isCheckable())
        QCOMPARE(bool(control->state().checked), box->isChecked());
}

void TstEditing::accessibleActionsAnswerBeforeTheDialogOpens_data()
{
    QTest::addColumn<int>("id"); // a button, or a File menu command
    QTest::addColumn<QString>("opened");

    QTest::newRow("Logs opens the log viewer") << IDC_LOGS << "Alert Logs";
    QTest::newRow("... opens the file dialog") << IDC_BROWSE_SOUND << "Open";
    QTest::newRow("File > Open opens the file dialog") << ID_FILE_OPEN << "Open";
    QTest::newRow("File > Save As opens the file dialog") << ID_FILE_SAVEAS << "Save As";
}

// A press through the accessibility interface returns before the modal window that the command
// opens; a tool that waited for it would be stuck until the window closed.
void TstEditing::accessibleActionsAnswerBeforeTheDialogOpens()
{
    QFETCH(int, id);
    QFETCH(QString, opened);

    Window w;
    QStringList shown;
    // Runs in place of the modal window: it notes the title and answers as if the window had been
    // closed. It is queued in each row, though the file dialogs are answered by the queue below.
    w.fake.modal.QueueDialog([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    // An answer without a path, so no file is opened or written.
    w.fake.fileDialogs.Queue(std::nullopt);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w.dlg.Control(id));
    // The File commands have no control in the dialog, so no interface was found for them above.
    if (!control) {
        // The File menu's item, found as a screen reader walks the menu.
        QAccessibleInterface* file = QAccessible::queryAccessibleInterface(w.dlg.MenuBar()->actions().front()->menu());
        // Looks through the File menu's own items, not into submenus; the command id is kept in
        // the action's data. If none matches, the check below fails.
        for (int i = 0; i < file->childCount(); ++i) {
            if (const auto* action = qobject_cast<QAction*>(file->child(i)->object()); action->data().toInt() == id)
                control = file->child(i);
        }
    }
    QVERIFY(control && control->actionInterface());
    // Press comes first in the list, as the action a tool would offer by default.
    QCOMPARE(control->actionInterface()->actionNames().front(), QAccessibleActionInterface::pressAction());

    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The call has returned and neither kind of dialog has been opened. Both are checked, since a
    // row uses one or the other.
    QVERIFY(shown.isEmpty());
    QVERIFY(w.fake.fileDialogs.requests.empty());
    QCoreApplication::sendPostedEvents();

    // The captions join the titles in one list, so the comparison also fails if a second window
    // was opened.
    for (const FileDialogRequest& request : w.fake.fileDialogs.requests)
        shown << request.caption;
    QCOMPARE(shown, QStringList { opened });
}

void TstEditing::accessibleTextGoesOnlyIntoBoxesThatTakeTyping_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("buttons");

    // The same text goes into each box. As a message it only edits the selected alarm, which
    // enables Update; as a time it also moves the form to a free time, which enables Add too.
    QTest::newRow("message box") << IDC_MESSAGE << true << "-URC";
    QTest::newRow("time box") << IDC_TIME << true << "AURC";
    QTest::newRow("sound file box, read-only") << IDC_SOUND_FILE << false << "--RC";
    QTest::newRow("clock date, read-only") << IDC_CLOCK_DATE << false << "--RC";
    QTest::newRow("clock time, read-only") << IDC_CLOCK_TIME << false << "--RC";
}

void TstEditing::accessibleTextGoesOnlyIntoBoxesThatTakeTyping()
{
    QFETCH(int, id);
    QFETCH(bool, taken);
    QFETCH(QString, buttons);

    Window w;
    w.form.AddOnce(QStringLiteral("03/07/2004"), QStringLiteral("08:30:00 AM"), QStringLiteral("first"));
    const QString before = w.form.Text(id);
    // Valid as a time and harmless as a message, so one text serves for each row.
    const QString text = QStringLiteral("09:45:00 PM");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.dlg.Control(id));
    QVERIFY(box && box->textInterface());
    // A read-only box offers no editing; the bridge then sets the value, which it refuses too.
    QAccessibleEditableTextInterface* editing = box->editableTextInterface();
    QCOMPARE(editing != nullptr, taken);
    // Replaces the old text from its first character to its last; inserting would leave a time
    // that cannot be read.
    if (editing)
        editing->replaceText(0, box->textInterface()->characterCount(), text);
    // Run for each box: where typing is allowed it sets the same text once more, and on a
    // read-only box it is the attempt that must fail.
    box->setText(QAccessible::Value, text);
    QCOMPARE(w.form.Text(id), taken ? text : before);
    // A refused text must leave the buttons alone as well, with the form still equal to the alarm
    // just added.
    QCOMPARE(w.form.Buttons(), buttons);
}
