// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmTables.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <functional>

using Access = CAlarmDlgTestAccess;

namespace {
// The two ways a prompt can end, as dialog result codes. Accepted leaves the reminder snoozed,
// Rejected ends and logs it, and the answers queued in the tests are built from these two values.
constexpr int kRemindLater = QDialog::Accepted;
constexpr int kEndReminder = QDialog::Rejected;

using Fixtures::Alarms;
using Fixtures::Daily;
using Fixtures::Messages;
using Fixtures::Once;
using Fixtures::Weekly;
using Fixtures::WithKill;
using Fixtures::WithPrompt;
using Fixtures::WithSound;

// A scripted answer to a prompt; `during` runs while the prompt is open.
FakeModalRunner::DialogAnswer Answer(int result, std::function<void(CMyDialog&)> during = nullptr)
{
    // The returned function owns `during`, so the callback lives as long as the queued answer.
    // What the tests' callbacks capture by reference must outlive the queue, which is why each
    // answer is queued and used within one test body.
    return [result, during = std::move(during)](QDialog& dialog) {
        // An answer without a callback closes the prompt straight away. The test is needed because
        // calling an empty std::function throws.
        if (during)
            during(Prompt(dialog));
        return result;
    };
}

// Writes into the edit widget, as typing would, and leaves prompt.text alone. A test that wants
// the prompt's own copy of the text reads prompt.text after this call.
void EditText(CMyDialog& prompt, const char* text)
{
    prompt.textEdit->setPlainText(QString::fromUtf8(text));
}

// The cast gives null when the control is not a push button, and the callers use the result
// unchecked, so the id passed in must be that of a button.
QPushButton* Button(const CAlarmDlg& dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg.Control(id));
}

// Joins the date and time fields with one space, giving for example "07/02/2024 07:00:00 AM". The
// time holds a space of its own, so code that splits this text must split at the first space only.
QString ClockText(const CAlarmDlg& dlg)
{
    return qobject_cast<QLineEdit*>(dlg.Control(IDC_CLOCK_DATE))->text() + QLatin1Char(' ')
        + qobject_cast<QLineEdit*>(dlg.Control(IDC_CLOCK_TIME))->text();
}

// Sets the choice by its row, where rows 0 to 6 mean 1, 5, 10, 15, 30, 45 and 60 minutes. It
// starts no timer: the choice counts when a snooze begins.
void SelectSnooze(const CAlarmDlg& dlg, int choice)
{
    qobject_cast<QComboBox*>(dlg.Control(IDC_SNOOZE_TIME))->setCurrentIndex(choice);
}

// The current reminder's message. It shows only in the reminder's prompt and its log entry, and
// opening the one or writing the other changes the reminder, so it is read from the window.
QByteArray ReminderMessage(const CAlarmDlg& dlg)
{
    return CAlarmDlgTestAccess::ringingMessage(dlg);
}

// The player may not exist yet, for instance before the first alarm rings. An empty list then lets
// a count come out as 0 instead of reaching through a null pointer.
QStringList AlarmPlayerCalls(const FakePlatform& fake)
{
    return fake.players.alarm ? fake.players.alarm->calls : QStringList();
}

// The reminder as the state table describes it, one column after the other.
enum class Reminder { Idle, Ringing, Snoozed };

// Packs the whole observable state into one string, so a failed comparison shows each column at
// once. The wording and order of the columns must match Expected() exactly, or no comparison can
// succeed.
QString Describe(const CAlarmDlg& dlg, const FakePlatform& fake)
{
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    const bool sounding = fake.players.alarm && fake.players.alarm->IsPlaying();
    // The reminder's message shows only in its prompt or its log entry, and opening either changes it.
    return QStringLiteral("sound=%1 timer2=%2 timer3=%3 snooze=%4 stop=%5 message=%6")
        .arg(QLatin1String(onOff(sounding)))
        .arg(QLatin1String(onOff(fake.timers.IsArmed(kSnoozeTimer))))
        .arg(QLatin1String(onOff(fake.timers.IsArmed(kAutoKillTimer))))
        .arg(QLatin1String(onOff(Button(dlg, IDC_SNOOZE)->isEnabled())))
        .arg(QLatin1String(onOff(Button(dlg, IDC_STOP_ALARM)->isEnabled())))
        .arg(QLatin1String(ReminderMessage(dlg).isEmpty() ? "empty" : "set"));
}

// `autoKill` matters only while ringing. A caller may pass true for any state: Expected(Idle,
// true) still says timer3=off, because an idle or snoozed reminder has no kill pending.
QString Expected(Reminder state, bool autoKill = false)
{
    switch (state) {
    case Reminder::Idle:
        return QStringLiteral("sound=off timer2=off timer3=off snooze=off stop=off message=empty");
    case Reminder::Ringing:
        return QStringLiteral("sound=on timer2=off timer3=%1 snooze=on stop=on message=set")
            .arg(QLatin1String(autoKill ? "on" : "off"));
    case Reminder::Snoozed:
        return QStringLiteral("sound=off timer2=on timer3=off snooze=off stop=on message=set");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that checks enum switches can point out a state added without its text.
    return {};
}

// Events of the state table.
enum class Event {
    // A second alarm, without a prompt, comes due. It either starts a reminder from Idle or takes
    // the place of the one ringing or snoozed.
    AlarmFallsDue,
    SnoozeButton,
    StopAlarmThenRemindLater,
    StopAlarmThenEndReminder,
    AutoKill,
    SnoozeEnds,
    // For the two prompt events the alarm that falls due has autoAlert set, so ringing and
    // answering happen within a single tick and the table sees only the state after the answer.
    PromptRemindLater,
    PromptEndReminder,
    New,
};
}

// QTest passes column values through QVariant, so both enums need a metatype before addColumn and
// QFETCH can use them. The macro has to stand at global scope, hence after the namespace is
// closed.
Q_DECLARE_METATYPE(Reminder)
Q_DECLARE_METATYPE(Event)

class TstEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void clockShowsEachSecondAtItsStart();
    void roadOfOneAlarmFromAddToTheSavedLog();
    void firingFollowsItsSteps();
    // QTest pairs a slot with the slot of the same name ending in _data, runs the latter first and
    // then calls the test once per row. Renaming one of the pair means renaming both.
    void stateTable_data();
    void stateTable();
    void stopAlarmSilencesBeforeAsking();
    void snoozeIntervals_data();
    void snoozeIntervals();
    void snoozeIntervalIsReadWhenTheSnoozeStarts();
    void snoozeEndRingsAgainWithTheFullKillAndTheEditedText();
    void killAfterSixtyMinutes();
    void unopenableSoundStillRings();
    void oneTimeAlarmWithoutPromptLeavesTheList();
    void rungOneTimeAlarmKeepsTheUsersSelection_data();
    void rungOneTimeAlarmKeepsTheUsersSelection();
    void twoAlarmsDueTogetherWithoutPromptFireInListOrder();

    void autoKillUnderAnOpenPrompt_data();
    void autoKillUnderAnOpenPrompt();
    void alarmFallingDueUnderAnOpenPrompt();
    void alarmDueInTheSameSecondFiresAfterThePrompt();
    void oneTimeAlarmRemovedAfterTheListChangedUnderItsPrompt();

    void weeklyAlarmsOnEachDayOfAWeek_data();
    void weeklyAlarmsOnEachDayOfAWeek();
    void lateTick_data();
    void lateTick();
    void clockSetForwardRingsOnlyThePresent();
    void clockSetBackRingsOnlyWhatDidNotRing();
    void springForwardRingsTheSkippedHourOnce();
    void autumnBackRingsTheRepeatedHourOnce();
};

// Runs once before the tests. The zone must be set before a window reads the clock, since the two
// daylight saving tests count on New York's changes of 03/10/2024 and 11/03/2024.
void TstEngine::initTestCase()
{
    Fixtures::UseZoneWithDaylightSaving();
}

// Runs after each test function and each data row. The tests hold their window on the stack, so it
// is gone by now; a widget still at top level is one that a window or prompt left behind.
void TstEngine::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstEngine::clockShowsEachSecondAtItsStart()
{
    FakePlatform fake;
    // Starting at .400 leaves 600 ms to the next second. Advancing 599 gives 58.999, where the old
    // text must stand, and 3 more gives 59.002, where the new one must show.
    fake.SetLocalTime(2024, 12, 31, 23, 59, 58, 400);
    CAlarmDlg dlg(fake.Get());
    QCOMPARE(ClockText(dlg), QStringLiteral("12/31/2024 11:59:58 PM"));
    fake.Advance(599); // 23:59:58.999
    QCOMPARE(ClockText(dlg), QStringLiteral("12/31/2024 11:59:58 PM"));
    fake.Advance(3); // just past the boundary
    QCOMPARE(ClockText(dlg), QStringLiteral("12/31/2024 11:59:59 PM"));
    fake.Advance(1000);
    QCOMPARE(ClockText(dlg), QStringLiteral("01/01/2025 12:00:00 AM"));
    // The remainder keeps the milliseconds: ticks are aimed 2 ms past the start of a second and do
    // not drift after a few of them. Other tests rely on this when a timer and a tick fall due
    // together.
    QCOMPARE(fake.timers.DueAt(kClockTimer) % 1000, 2);
}

void TstEngine::roadOfOneAlarmFromAddToTheSavedLog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 2, 6, 59, 58, 500); // a Tuesday
    CAlarmDlg dlg(fake.Get());
    const FormDriver form(dlg);

    // 1-2: a weekly alarm on weekdays at 07:00:00 AM, with its prompt and a five-minute kill.
    form.Toggle(IDC_WEEKLY);
    // Choice 7 is "Weekdays", the first entry after the seven single days. The stored alarm keeps
    // it as repeatCode 7, with a weekdayCode one higher, 8.
    form.Choose(IDC_WEEKDAY, 7);
    form.Type(IDC_TIME, QStringLiteral("07:00:00 AM"));
    form.Type(IDC_MESSAGE, QStringLiteral("Stand-up"));
    form.SetCheck(IDC_AUTO_ALERT, true);
    form.SetCheck(IDC_AUTO_KILL, true);
    // The row counts from 0, so row 4 is the five minutes that killMinutes is checked for below.
    form.Choose(IDC_KILL_TIME, 4);
    QVERIFY(Button(dlg, IDC_ADD)->isEnabled());
    form.Press(IDC_ADD);
    QCOMPARE(dlg.Events().Count(), 1);
    // Takes a copy of the stored alarm, so the checks that follow look at one fixed record.
    const AlarmEvent added = dlg.Events().At(0);
    QCOMPARE(added.dateText, QByteArray("Weekdays"));
    QCOMPARE(added.repeatCode, 7);
    QCOMPARE(added.weekdayCode, 8);
    QCOMPARE(added.autoAlert, 1);
    QCOMPARE(added.autoKill, 1);
    QCOMPARE(added.killMinutes, 5);
    QCOMPARE(dlg.SelectedIndex(), 0);

    // 3-5: at 07:00:00 AM it rings and asks; the sound loops under the prompt; Remind Later snoozes.
    fake.modal.QueueDialog(Answer(kRemindLater, [&](CMyDialog& prompt) {
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Auto Alert Message"));
        QCOMPARE(ClockText(dlg), QStringLiteral("07/02/2024 07:00:00 AM"));
        QCOMPARE(fake.timers.IntervalOf(kAutoKillTimer), 5 * 60000);
        // Advancing the clock inside the callback is what lets time pass under an open prompt. The
        // sound ends at 2.5 s and 5 s, and its third end, at 7.5 s, lies beyond these 6 s.
        fake.Advance(6000); // the 2.5 s sound reaches its end twice
        QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("seek start")), 2);
        QVERIFY(fake.players.alarm->IsPlaying());
    }));
    // From 06:59:58.5 this reaches the tick of 07:00:00. The prompt opens and is answered inside
    // this call, so on return the six seconds spent under the prompt have passed too.
    fake.Advance(2000);
    // The snooze choice was not touched, so its first entry applies: one minute.
    QCOMPARE(fake.timers.IntervalOf(kSnoozeTimer), 60000);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Snoozed));

    // 6-7: the snooze ends: the sound, the kill and the prompt again; End Reminder logs the reminder.
    QString shownWhenEnded;
    fake.modal.QueueDialog(Answer(kEndReminder, [&](CMyDialog&) {
        QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing, true));
        QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open ") + fake.players.alarm->openPath), 2);
        // The log entry takes its time from the clock as it stands at the answer, so the text is
        // noted here, while the prompt is still open.
        shownWhenEnded = ClockText(dlg);
    }));
    fake.Advance(60000);
    // section() cuts at spaces: field 0 is the date, and all fields from 1 on together give the
    // time with its AM or PM.
    const QString date = shownWhenEnded.section(QLatin1Char(' '), 0, 0);
    const QString time = shownWhenEnded.section(QLatin1Char(' '), 1);
    QCOMPARE(LogEntries(dlg), QStringList { date + QStringLiteral(" at ") + time + QStringLiteral(" : Stand-up") });
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));

    // 8: the weekly alarm stays; the list and the log are saved.
    QCOMPARE(Messages(dlg.Events()), QStringList { "Stand-up" });
    const QString alarmFile = folder.filePath(QStringLiteral("Config.txt"));
    const QString logFile = folder.filePath(QStringLiteral("Logs.txt"));
    // The path has to be queued before the command, because the command asks for a file name and
    // uses the answer before it returns.
    fake.fileDialogs.Queue(alarmFile);
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    fake.fileDialogs.Queue(logFile);
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    QFile alarms(alarmFile);
    // Opened without the Text flag, so the bytes arrive as stored and the CR LF line ends can be
    // checked. Only the start of the file is compared.
    QVERIFY(alarms.open(QIODevice::ReadOnly));
    QVERIFY(alarms.readAll().startsWith("1\r\nWeekdays\r\n07:00:00 AM\r\nStand-up\r\n"));
    QFile log(logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), dlg.LogText());
    // Checks inside a callback prove nothing if its prompt never opened. An answer left in the
    // queue would reveal that.
    QVERIFY(fake.modal.AllAnswersUsed());
}

void TstEngine::firingFollowsItsSteps()
{
    FakePlatform fake;
    fake.SetLocalTime(2025, 1, 5, 9, 7, 3, 500);
    CAlarmDlg dlg(fake.Get());
    AlarmEvent due = WithKill(WithPrompt(Once("01/05/2025", "09:07:05 AM", "Take the pills")), 5);
    due.extraFlag = true;
    // The alarm under test sits between two others, so the later list checks show that exactly
    // this row is removed and its neighbours stay in order.
    OpenAlarms(dlg, fake, Alarms({ Daily("09:07:04 AM", "earlier"), due, Daily("10:00:00 AM", "later") }));

    fake.Advance(1000); // 09:07:04: the earlier reminder rings
    QCOMPARE(ReminderMessage(dlg), QByteArray("earlier"));
    // A failing QCOMPARE inside the callback returns from the callback alone. This flag is set on
    // its last line, so the test can tell that each check before it was passed.
    bool checked = false;
    fake.modal.QueueDialog(Answer(kEndReminder, [&](CMyDialog& prompt) {
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Auto Alert Message"));
        QCOMPARE(prompt.textEdit->toPlainText(), QStringLiteral("Take the pills"));
        QCOMPARE(prompt.okButton->text(), QStringLiteral("Remind Later"));
        QCOMPARE(prompt.cancelButton->text(), QStringLiteral("End Reminder"));
        // The steps' records show in no control until a later step uses them: read from the window.
        QCOMPARE(Access::ringingEvent(dlg), due);
        QVERIFY(Access::lastExtraFlag(dlg));
        // Looks at the last three player calls only. The earlier alarm's sound has to stop before
        // the new file is opened and played.
        QCOMPARE(AlarmPlayerCalls(fake).mid(AlarmPlayerCalls(fake).size() - 3),
            QStringList({ "stop", "open Take the pills.wav", "play" }));
        QCOMPARE(Access::ringingSoundFile(dlg), QByteArray("Take the pills.wav"));
        // The earlier reminder is logged with the second in which it was replaced, 09:07:05,
        // although it began to ring at 09:07:04.
        QCOMPARE(LogEntries(dlg), QStringList { "01/05/2025 at 09:07:05 AM : earlier" });
        QCOMPARE(ReminderMessage(dlg), QByteArray("Take the pills"));
        QVERIFY(fake.players.alarm->IsPlaying());
        QCOMPARE(fake.timers.IntervalOf(kAutoKillTimer), 5 * 60000);
        // Still in the list while its prompt is open.
        QCOMPARE(Messages(dlg.Events()), QStringList({ "earlier", "Take the pills", "later" }));
        checked = true;
    }));
    fake.Advance(1000);
    QVERIFY(checked);
    QVERIFY(fake.modal.AllAnswersUsed());
    // The one-time alarm leaves the list only after its prompt has been answered; the daily ones
    // stay.
    QCOMPARE(Messages(dlg.Events()), QStringList({ "earlier", "later" }));
    QCOMPARE(LogEntries(dlg),
        QStringList({ "01/05/2025 at 09:07:05 AM : earlier", "01/05/2025 at 09:07:05 AM : Take the pills" }));
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
}

// Each row gives the state to start from, the event, the state that must follow and the log
// entries that must exist by then. Where the start is not Idle, the reminder at hand is "first",
// rung at 12:05:10.
void TstEngine::stateTable_data()
{
    QTest::addColumn<Reminder>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<Reminder>("to");
    QTest::addColumn<QStringList>("log");

    const QStringList none;
    // "first" rings at 12:05:10 and is replaced when "second" falls due two seconds later, so its
    // entry carries 12:05:12.
    const QStringList first { "07/03/2024 at 12:05:12 AM : first" };
    QTest::newRow("Idle, an alarm falls due: Ringing")
        << Reminder::Idle << Event::AlarmFallsDue << Reminder::Ringing << none;
    QTest::newRow("Ringing, an alarm falls due: the earlier is logged and replaced")
        << Reminder::Ringing << Event::AlarmFallsDue << Reminder::Ringing << first;
    QTest::newRow("Snoozed, an alarm falls due: the earlier is logged and replaced")
        << Reminder::Snoozed << Event::AlarmFallsDue << Reminder::Ringing << first;
    QTest::newRow("Ringing, Snooze button: Snoozed")
        << Reminder::Ringing << Event::SnoozeButton << Reminder::Snoozed << none;
    QTest::newRow("Ringing, Stop Alarm then Remind Later: Snoozed")
        << Reminder::Ringing << Event::StopAlarmThenRemindLater << Reminder::Snoozed << none;
    QTest::newRow("Snoozed, Stop Alarm then End Reminder: Idle, logged")
        << Reminder::Snoozed << Event::StopAlarmThenEndReminder << Reminder::Idle
        << QStringList { "07/03/2024 at 12:05:11 AM : first" };
    // Timer 3 falls due together with the tick of 12:10:10 and comes first: the clock still shows 12:10:09.
    QTest::newRow("Ringing, timer 3: Idle, logged") << Reminder::Ringing << Event::AutoKill << Reminder::Idle
                                                    << QStringList { "07/03/2024 at 12:10:09 AM : first" };
    QTest::newRow("Snoozed, timer 2: Ringing again")
        << Reminder::Snoozed << Event::SnoozeEnds << Reminder::Ringing << none;
    // The rows with a prompt start from Idle, since the reminder they speak of comes from
    // "second", whose ringing and answer both belong to the event.
    QTest::newRow("Ringing with its prompt, Remind Later: Snoozed")
        << Reminder::Idle << Event::PromptRemindLater << Reminder::Snoozed << none;
    QTest::newRow("Ringing with its prompt, End Reminder: Idle, logged")
        << Reminder::Idle << Event::PromptEndReminder << Reminder::Idle
        << QStringList { "07/03/2024 at 12:05:12 AM : second" };
    // New drops the reminder without logging it, unlike the other ways of ending one, so the
    // expected log is empty.
    QTest::newRow("Ringing, New: Idle, nothing logged") << Reminder::Ringing << Event::New << Reminder::Idle << none;
    QTest::newRow("Snoozed, New: Idle, nothing logged") << Reminder::Snoozed << Event::New << Reminder::Idle << none;
}

void TstEngine::stateTable()
{
    QFETCH(Reminder, from);
    QFETCH(Event, event);
    QFETCH(Reminder, to);
    QFETCH(QStringList, log);

    FakePlatform fake;
    // Half a second before a tick. Each later step of 1000 ms then crosses exactly one second
    // boundary and stops midway between two ticks, away from any question of order.
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
    AlarmEvent second = WithKill(Daily("12:05:12 AM", "second"), 5);
    if (event == Event::PromptRemindLater || event == Event::PromptEndReminder)
        second.autoAlert = 1;
    // Brings the window into the starting state by the same means a user has: an alarm that rings
    // and, for Snoozed, the Snooze button.
    if (from != Reminder::Idle) {
        OpenAlarms(dlg, fake, Alarms({ WithKill(Daily("12:05:10 AM", "first"), 5) }));
        fake.Advance(1000); // 12:05:10: "first" rings
        QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing, true));
        if (from == Reminder::Snoozed) {
            Button(dlg, IDC_SNOOZE)->click();
            QCOMPARE(Describe(dlg, fake), Expected(Reminder::Snoozed));
        }
    } else {
        // The idle start lets the same second pass, so both branches arrive at 12:05:10.5 and the
        // times in the table hold for either.
        fake.Advance(1000);
    }
    fake.Advance(1000); // 12:05:11
    // Opening the new list leaves the current reminder alone. The entry for "first" is expected at
    // 12:05:12, when "second" replaces it, and not at 12:05:11, when the list is opened.
    if (event == Event::AlarmFallsDue || event == Event::PromptRemindLater || event == Event::PromptEndReminder)
        OpenAlarms(dlg, fake, Alarms({ second }));

    switch (event) {
    case Event::AlarmFallsDue:
        fake.Advance(1000);
        QCOMPARE(ReminderMessage(dlg), QByteArray("second"));
        QCOMPARE(AlarmPlayerCalls(fake).back(), QStringLiteral("play"));
        QCOMPARE(fake.players.alarm->openPath, QStringLiteral("second.wav"));
        break;
    case Event::SnoozeButton:
        Button(dlg, IDC_SNOOZE)->click();
        break;
    case Event::StopAlarmThenRemindLater:
    case Event::StopAlarmThenEndReminder: {
        const bool later = event == Event::StopAlarmThenRemindLater;
        // The answer must be queued before the click, since the click opens the prompt and returns
        // only after it has been answered.
        fake.modal.QueueDialog(Answer(later ? kRemindLater : kEndReminder));
        Button(dlg, IDC_STOP_ALARM)->click();
        QCOMPARE(fake.modal.dialogTitles, QStringList { "Alarm Message" });
        break;
    }
    case Event::AutoKill:
        // The kill was set at the 12:05:10 tick and runs five minutes. From 12:05:11.5, adding 299
        // s gives 12:10:10.5, half a second past its end.
        fake.Advance(5 * 60000 - 1000);
        break;
    case Event::SnoozeEnds:
        // The snooze began at 12:05:10.5 and ends at 12:06:10.5. This step runs to 12:06:11.5, so
        // the sound must be playing again.
        fake.Advance(60000);
        QCOMPARE(fake.players.alarm->openPath, QStringLiteral("first.wav"));
        QVERIFY(fake.players.alarm->IsPlaying());
        break;
    case Event::PromptRemindLater:
    case Event::PromptEndReminder:
        fake.modal.QueueDialog(Answer(event == Event::PromptRemindLater ? kRemindLater : kEndReminder, [&](CMyDialog&) {
            // The sound rings under the prompt; the buttons wait for its answer, the window being disabled.
            QVERIFY(!fake.timers.IsArmed(kSnoozeTimer) && fake.timers.IsArmed(kAutoKillTimer));
            QVERIFY(fake.players.alarm->IsPlaying());
        }));
        fake.Advance(1000);
        QCOMPARE(fake.modal.dialogTitles, QStringList { "Auto Alert Message" });
        break;
    case Event::New:
        // The question about saving comes only for a changed list, so an answer is queued only
        // then. Discard lets New go on.
        if (dlg.AlarmsModified())
            fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
        dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
        break;
    }
    // Both alarms carry a five-minute kill, so true is right whenever the reminder ends up
    // ringing, and it has no effect on the other two states.
    QCOMPARE(Describe(dlg, fake), Expected(to, true));
    QCOMPARE(LogEntries(dlg), log);
    QVERIFY(fake.modal.AllAnswersUsed());
}

void TstEngine::stopAlarmSilencesBeforeAsking()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ WithKill(Daily("12:05:10 AM", "first"), 5) }));
    fake.Advance(1000);
    // Unlike the prompt an alarm opens by itself, this one must open in silence: the sound and the
    // kill timer are already off when the callback looks.
    fake.modal.QueueDialog(Answer(kRemindLater, [&](CMyDialog& prompt) {
        QCOMPARE(prompt.textEdit->toPlainText(), QStringLiteral("first"));
        QVERIFY(!fake.players.alarm->IsPlaying());
        QVERIFY(!fake.timers.IsArmed(kAutoKillTimer));
        EditText(prompt, "first, edited");
    }));
    Button(dlg, IDC_STOP_ALARM)->click();
    // Remind Later takes the prompt's text over into the reminder, so the edited text is what the
    // next ring will show and log.
    QCOMPARE(ReminderMessage(dlg), QByteArray("first, edited"));
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Snoozed));
}

void TstEngine::snoozeIntervals_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("minutes");
    // The minutes are written out here and not taken from kSnoozeChoices, so a wrong entry in that
    // table makes a row fail. Row 3, for example, must give 15.
    const int minutes[] = { 1, 5, 10, 15, 30, 45, 60 };
    for (int choice = 0; choice < 7; ++choice)
        QTest::addRow("%s", kSnoozeChoices[static_cast<std::size_t>(choice)].text) << choice << minutes[choice];
}

void TstEngine::snoozeIntervals()
{
    QFETCH(int, choice);
    QFETCH(int, minutes);
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("12:05:10 AM", "first") }));
    fake.Advance(1000);
    SelectSnooze(dlg, choice);
    Button(dlg, IDC_SNOOZE)->click();
    QCOMPARE(fake.timers.IntervalOf(kSnoozeTimer), minutes * 60000);
    // Stops one millisecond short of the end, then takes that last millisecond by itself, which
    // pins the end of the snooze to the exact moment.
    fake.Advance(minutes * 60000 - 1);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Snoozed));
    fake.Advance(1);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing));
    // The file is opened once for the first ring and once more when the snooze ends.
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open first.wav")), 2);
}

void TstEngine::snoozeIntervalIsReadWhenTheSnoozeStarts()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("12:05:10 AM", "first") }));
    fake.Advance(1000);
    SelectSnooze(dlg, 1);
    Button(dlg, IDC_SNOOZE)->click();
    SelectSnooze(dlg, 6); // while snoozed: the pending snooze keeps its 5 minutes
    fake.Advance(5 * 60000);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing));
    // This second snooze starts after the choice was changed to row 6, so it takes 60 minutes,
    // whereas the one before kept the 5 it began with.
    Button(dlg, IDC_SNOOZE)->click();
    QCOMPARE(fake.timers.IntervalOf(kSnoozeTimer), 60 * 60000);
    // Stop Alarm while snoozed cancels the snooze; Remind Later starts one with the choice of that moment.
    SelectSnooze(dlg, 2);
    fake.modal.QueueDialog(Answer(kRemindLater));
    Button(dlg, IDC_STOP_ALARM)->click();
    QCOMPARE(fake.timers.IntervalOf(kSnoozeTimer), 10 * 60000);
    // The due time counts from the present moment, which shows that a new snooze was started and
    // the 60-minute one did not live on.
    QCOMPARE(fake.timers.DueAt(kSnoozeTimer), fake.clock.nowMs + 10 * 60000);
}

void TstEngine::snoozeEndRingsAgainWithTheFullKillAndTheEditedText()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ WithKill(WithPrompt(Once("07/03/2024", "12:05:10 AM", "pills")), 5) }));
    QByteArray edited;
    fake.modal.QueueDialog(Answer(kRemindLater, [&](CMyDialog& prompt) {
        fake.Advance(3 * 60000); // three of the five kill minutes pass under the prompt
        EditText(prompt, "pills\nwith water");
        // Keeps the prompt's own bytes after the edit, line break included. The next prompt and
        // the log entry must carry exactly these bytes.
        edited = prompt.text;
    }));
    fake.Advance(1000);
    QCOMPARE(Messages(dlg.Events()), QStringList()); // a snoozed one-time alarm has left the list
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Snoozed));

    QString shown;
    QByteArray handedIn;
    std::int64_t killDue = 0;
    fake.modal.QueueDialog(Answer(kEndReminder, [&](CMyDialog& prompt) {
        shown = prompt.textEdit->toPlainText();
        handedIn = prompt.text;
        // What is left of the kill, measured while the second prompt is open. It has to be the
        // full five minutes, not the two that remained when the first prompt was answered.
        killDue = fake.timers.DueAt(kAutoKillTimer) - fake.clock.nowMs;
        QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing, true));
        QCOMPARE(fake.players.alarm->openPath, QStringLiteral("pills.wav"));
    }));
    // The first prompt opened at 12:05:10 and was answered three minutes later. With the
    // one-minute snooze the second prompt opens at 12:09:10.
    fake.Advance(60000);
    QCOMPARE(fake.modal.dialogTitles, QStringList({ "Auto Alert Message", "Auto Alert Message" }));
    QCOMPARE(shown, QStringLiteral("pills\nwith water"));
    QCOMPARE(handedIn, edited);
    QCOMPARE(killDue, std::int64_t(5 * 60000));
    // End Reminder came under the prompt of the snooze's end, before the tick of 12:09:10.
    QCOMPARE(dlg.LogText(), "07/03/2024 at 12:09:09 AM : " + edited);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
    // The reminder's sound and record stay for the next one; no control shows them.
    QCOMPARE(Access::ringingSoundFile(dlg), QByteArray("pills.wav"));
    // The edit changed the reminder's text only. The record of the alarm that rang still has its
    // original message.
    QCOMPARE(Access::ringingEvent(dlg).message, QByteArray("pills"));
}

void TstEngine::killAfterSixtyMinutes()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ WithKill(Daily("12:05:10 AM", "first"), 60) }));
    fake.Advance(1000);
    QCOMPARE(fake.timers.IntervalOf(kAutoKillTimer), 60 * 60000);
    const std::int64_t killAt = fake.timers.DueAt(kAutoKillTimer);
    // Moves to an absolute time. One millisecond before the kill the reminder must still ring, and
    // at the kill itself it must be over.
    fake.timers.AdvanceTo(killAt - 1);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing, true));
    fake.timers.AdvanceTo(killAt);
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
    // Timer 3 comes before the tick that falls due with it: the clock still shows the second before.
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 01:05:09 AM : first" });
    QVERIFY(!fake.players.alarm->IsPlaying());
}

void TstEngine::unopenableSoundStillRings()
{
    FakePlatform fake;
    fake.players.brokenPaths = QStringList { "missing.wav" };
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    // Alarms from the fixtures otherwise play a file named after their message, such as
    // "first.wav". Here the alarm names the file that the fake players refuse to open.
    OpenAlarms(dlg, fake, Alarms({ WithSound(WithPrompt(Daily("12:05:10 AM", "first")), "missing.wav") }));
    fake.modal.QueueDialog(
        Answer(kEndReminder, [&](CMyDialog&) { QVERIFY(fake.players.alarm && fake.players.alarm->IsPlaying()); }));
    fake.Advance(1000);
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:05:10 AM : first" });
}

void TstEngine::oneTimeAlarmWithoutPromptLeavesTheList()
{
    FakePlatform fake;
    fake.SetLocalTime(2025, 1, 5, 9, 7, 4, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake,
        Alarms({ Once("01/04/2025", "09:07:05 AM", "passed"), Once("01/05/2025", "09:07:05 AM", "today"),
            Daily("09:07:05 AM", "daily") }));
    fake.Advance(1000);
    // "passed" carries yesterday's date, so it neither rings nor leaves. "today" is removed in the
    // middle of the walk through the list, and "daily" behind it must still get its turn.
    QCOMPARE(Messages(dlg.Events()), QStringList({ "passed", "daily" }));
    QCOMPARE(LogEntries(dlg), QStringList { "01/05/2025 at 09:07:05 AM : today" });
    QCOMPARE(ReminderMessage(dlg), QByteArray("daily"));
    fake.JumpWallClock(86400 * 1000 - 2000); // the next day, just before
    fake.Advance(2000);
    QCOMPARE(Messages(dlg.Events()), QStringList({ "passed", "daily" }));
    // The second entry is that of the first "daily" ring, logged when the same alarm rings again
    // the next day and replaces it.
    QCOMPARE(LogEntries(dlg).size(), 2);
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open daily.wav")), 2);
}

void TstEngine::rungOneTimeAlarmKeepsTheUsersSelection_data()
{
    QTest::addColumn<int>("rungRow");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("buttonsAfter");
    QTest::addColumn<QStringList>("afterUpdate");
    // The user has row 1 selected and its message edited to "edited" when the one-time alarm rings.
    QTest::newRow("a row above leaves: same alarm, one row up")
        << 0 << 0 << "-URC" << QStringList { "edited", "b", "c" };
    QTest::newRow("a row below leaves: same alarm, same row") << 2 << 1 << "-URC" << QStringList { "a", "edited", "c" };
    // Row 1 itself is the alarm that rings and leaves, so the selection becomes -1. The text typed
    // for it must not end up in "b", which moves into its row.
    QTest::newRow("the selected alarm leaves: nothing selected, Update writes nowhere")
        << 1 << -1 << "A--C" << QStringList { "a", "b", "c" };
}

void TstEngine::rungOneTimeAlarmKeepsTheUsersSelection()
{
    QFETCH(int, rungRow);
    QFETCH(int, selectedAfter);
    QFETCH(QString, buttonsAfter);
    QFETCH(QStringList, afterUpdate);
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    // The test clicks on a list row, so the window is shown and its pending events are handled
    // first.
    dlg.show();
    QCoreApplication::processEvents();
    FormDriver form(dlg);
    AlarmEventArray events = Alarms(
        { Daily("08:00:00 AM", "a"), Daily("08:00:00 AM", "b"), Daily("08:00:00 AM", "c"), Daily("08:00:00 AM", "d") });
    AlarmEventArray placed;
    // Puts the one-time alarm at rungRow and fills the other rows with "a", "b" and "c" in order;
    // "d" is not used. For rungRow 2 the list is a, b, rung, c, and row 1 is "b".
    for (int row = 0, source = 0; row < 4; ++row)
        placed.Append(row == rungRow ? Once("07/03/2024", "12:05:10 AM", "rung") : events.At(source++));
    Access::setEvents(dlg, placed);
    form.ClickRow(1);
    // The edit stays in the form and is not yet stored, so the alarm must ring without disturbing
    // the text or writing it anywhere.
    form.Type(IDC_MESSAGE, QStringLiteral("edited"));

    fake.Advance(1000);
    QCOMPARE(LogEntries(dlg), QStringList {});
    QCOMPARE(Access::ringingMessage(dlg), QByteArray("rung"));
    QCOMPARE(Access::selectedIndex(dlg), selectedAfter);
    QCOMPARE(form.MarkedRows(), selectedAfter < 0 ? QList<int> {} : QList<int> { selectedAfter });
    QCOMPARE(form.Buttons(), buttonsAfter);
    // Update stores the typed message in the alarm now selected, which shows whether the selection
    // followed its alarm or merely kept its row number.
    form.Press(IDC_UPDATE);
    QCOMPARE(Messages(dlg.Events()), afterUpdate);
}

void TstEngine::twoAlarmsDueTogetherWithoutPromptFireInListOrder()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("12:05:10 AM", "a"), Daily("12:05:10 AM", "b"), Daily("12:05:10 AM", "c") }));
    fake.Advance(1000);
    // Each alarm replaces the one before it in the same tick, so "a" and "b" are logged with the
    // same second and only "c" goes on ringing.
    QCOMPARE(LogEntries(dlg), QStringList({ "07/03/2024 at 12:05:10 AM : a", "07/03/2024 at 12:05:10 AM : b" }));
    QCOMPARE(ReminderMessage(dlg), QByteArray("c"));
    QCOMPARE(fake.players.alarm->openPath, QStringLiteral("c.wav"));
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing));
}

void TstEngine::autoKillUnderAnOpenPrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("to");
    QTest::newRow("then Remind Later: snoozes with the prompt's text") << kRemindLater << Expected(Reminder::Snoozed);
    QTest::newRow("then End Reminder: nothing more is logged") << kEndReminder << Expected(Reminder::Idle);
}

void TstEngine::autoKillUnderAnOpenPrompt()
{
    QFETCH(int, answer);
    QFETCH(QString, to);
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ WithKill(WithPrompt(Daily("12:05:10 AM", "first")), 1) }));
    fake.modal.QueueDialog(Answer(answer, [&](CMyDialog& prompt) {
        // The prompt opened at the 12:05:10 tick, so one minute brings the kill at 12:06:10. The
        // reminder goes idle and is logged although its prompt is still open.
        fake.Advance(60000);
        QCOMPARE(ClockText(dlg), QStringLiteral("07/03/2024 12:06:10 AM"));
        QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
        QVERIFY(!fake.players.alarm->IsPlaying());
        EditText(prompt, "first, later");
        fake.Advance(5000);
    }));
    fake.Advance(1000);
    // End Reminder finds no reminder text left to log, so the kill's entry stays the only one.
    // Remind Later brings the reminder back with the text of the prompt.
    QCOMPARE(Describe(dlg, fake), to);
    // Timer 3 came before the tick of 12:06:10 that fell due with it.
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:06:09 AM : first" });
    if (answer == kRemindLater) {
        QCOMPARE(ReminderMessage(dlg), QByteArray("first, later"));
        fake.modal.QueueDialog(Answer(kEndReminder));
        // The prompt was answered at 12:06:15, five seconds after the kill. The snooze ends at
        // 12:07:15, ahead of the tick due with it, so the entry shows 12:07:14.
        fake.Advance(60000); // the snooze ends and asks again; the reminder goes on with the edited text
        QCOMPARE(LogEntries(dlg).back(), QStringLiteral("07/03/2024 at 12:07:14 AM : first, later"));
    }
}

void TstEngine::alarmFallingDueUnderAnOpenPrompt()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(
        dlg, fake, Alarms({ WithPrompt(Daily("12:05:10 AM", "first")), WithPrompt(Daily("12:05:12 AM", "second")) }));
    // Answers are used in the order in which prompts open. This one belongs to the first alarm,
    // and its callback is still running while the second prompt takes the next answer.
    fake.modal.QueueDialog(Answer(kEndReminder, [&](CMyDialog&) {
        fake.Advance(2000); // 12:05:12: the second opens its prompt over the first
        QCOMPARE(fake.modal.maxDepth, 2);
    }));
    fake.modal.QueueDialog(Answer(kRemindLater, [&](CMyDialog& prompt) {
        QCOMPARE(prompt.textEdit->toPlainText(), QStringLiteral("second"));
        QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:05:12 AM : first" });
        QCOMPARE(fake.players.alarm->openPath, QStringLiteral("second.wav"));
        EditText(prompt, "second, later");
    }));
    fake.Advance(1000);
    // The first prompt's End Reminder ends whatever reminder is current: the second, snoozed.
    QCOMPARE(fake.modal.dialogTitles, QStringList({ "Auto Alert Message", "Auto Alert Message" }));
    QCOMPARE(LogEntries(dlg),
        QStringList({ "07/03/2024 at 12:05:12 AM : first", "07/03/2024 at 12:05:12 AM : second, later" }));
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Idle));
}

void TstEngine::alarmDueInTheSameSecondFiresAfterThePrompt()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ WithPrompt(Daily("12:05:10 AM", "first")), Daily("12:05:10 AM", "second") }));
    fake.modal.QueueDialog(Answer(kRemindLater, [&](CMyDialog&) {
        fake.Advance(3000); // the clock moves on while the prompt is open
        // The ticks under the prompt deal with 12:05:11 to :13 and leave "second" alone. It
        // belongs to :10, whose walk through the list is waiting for the prompt.
        QCOMPARE(ReminderMessage(dlg), QByteArray("first"));
    }));
    fake.Advance(1000);
    // The walk resumes with 12:05:10's texts: the second rings and the snoozed first is logged.
    QCOMPARE(ReminderMessage(dlg), QByteArray("second"));
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:05:13 AM : first" });
    QCOMPARE(Describe(dlg, fake), Expected(Reminder::Ringing));
    // Ten more seconds go by to show that "second" is not rung again by a later tick.
    fake.Advance(10000);
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open second.wav")), 1);
}

void TstEngine::oneTimeAlarmRemovedAfterTheListChangedUnderItsPrompt()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake,
        Alarms({ Once("07/03/2024", "12:05:11 AM", "before"), WithPrompt(Once("07/03/2024", "12:05:10 AM", "prompted")),
            Daily("09:00:00 AM", "after") }));
    fake.modal.QueueDialog(Answer(kEndReminder, [&](CMyDialog&) {
        fake.Advance(1000); // "before" rings and leaves the list: "prompted" moves up one row
        QCOMPARE(Messages(dlg.Events()), QStringList({ "prompted", "after" }));
    }));
    fake.Advance(1000);
    // "prompted" was in row 1 when it rang and is in row 0 when it has to go. Removal by the old
    // row number would have taken "after" in its place.
    QCOMPARE(Messages(dlg.Events()), QStringList { "after" });
}

void TstEngine::weeklyAlarmsOnEachDayOfAWeek_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QStringList>("rang");
    // 07/01/2024 is a Monday.
    QTest::newRow("Monday") << 1 << QStringList({ "Mondays", "Weekdays" });
    QTest::newRow("Tuesday") << 2 << QStringList({ "Tuesdays", "Weekdays" });
    QTest::newRow("Wednesday") << 3 << QStringList({ "Wednesdays", "Weekdays" });
    QTest::newRow("Thursday") << 4 << QStringList({ "Thursdays", "Weekdays" });
    QTest::newRow("Friday") << 5 << QStringList({ "Fridays", "Weekdays" });
    QTest::newRow("Saturday") << 6 << QStringList({ "Saturdays", "Weekends" });
    QTest::newRow("Sunday") << 7 << QStringList({ "Sundays", "Weekends" });
}

void TstEngine::weeklyAlarmsOnEachDayOfAWeek()
{
    QFETCH(int, day);
    QFETCH(QStringList, rang);
    FakePlatform fake;
    // The day column serves as the day of the month as well: 07/01/2024 is a Monday, so 1 to 7 run
    // from Monday to Sunday.
    fake.SetLocalTime(2024, 7, day, 6, 59, 59, 500);
    CAlarmDlg dlg(fake.Get());
    AlarmEventArray events;
    // The nine choices are the seven single days, then Weekdays and Weekends. Each alarm's message
    // is its choice's own text, so what was heard names the choice that rang.
    for (std::int32_t choice = 0; choice < 9; ++choice) {
        events.Append(Weekly(choice, "07:00:00 AM", kWeeklyChoices[static_cast<std::size_t>(choice)].text));
    }
    OpenAlarms(dlg, fake, events);
    fake.Advance(1000);
    // Two alarms ring in the same second. The first has been logged on being replaced and the
    // second is still the current reminder, so both places are read to get the full order.
    QStringList heard;
    for (const QString& entry : LogEntries(dlg))
        heard.push_back(entry.section(QStringLiteral(" : "), 1));
    if (!ReminderMessage(dlg).isEmpty())
        heard.push_back(QString::fromUtf8(ReminderMessage(dlg)));
    QCOMPARE(heard, rang);
    QCOMPARE(dlg.Events().Count(), 9);
}

void TstEngine::lateTick_data()
{
    QTest::addColumn<int>("lateSeconds");
    QTest::addColumn<QStringList>("rang");
    // Alarms at 12:05:11, :12, :13 and 12:06:10, :11, :12 AM; the tick after 12:05:10 comes late.
    QTest::newRow("late by 2 s: the skipped seconds ring, in order") << 2 << QStringList({ ":11", ":12", ":13" });
    QTest::newRow("late by 59 s") << 59 << QStringList({ ":11", ":12", ":13", "6:10" });
    // Here the tick comes at 12:06:12. Only the alarm of that very second rings, and the five
    // before it are logged with "Missed: " in front of their message.
    QTest::newRow("late by 61 s: the gap told as missed, not rung")
        << 61 << QStringList({ "Missed: :11", "Missed: :12", "Missed: :13", "Missed: 6:10", "Missed: 6:11", "6:12" });
}

void TstEngine::lateTick()
{
    QFETCH(int, lateSeconds);
    QFETCH(QStringList, rang);
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    AlarmEventArray events;
    const std::pair<const char*, const char*> alarms[] = { { "12:05:11 AM", ":11" }, { "12:05:12 AM", ":12" },
        { "12:05:13 AM", ":13" }, { "12:06:10 AM", "6:10" }, { "12:06:11 AM", "6:11" }, { "12:06:12 AM", "6:12" } };
    for (const auto& [time, name] : alarms)
        events.Append(Daily(time, name));
    OpenAlarms(dlg, fake, events);
    fake.Advance(1000); // 12:05:10
    // Holds back only the clock's timer while time itself runs on. The next step then covers the
    // delay plus the one second the tick was due in, and ends before another tick.
    fake.timers.Delay(kClockTimer, lateSeconds * 1000);
    fake.Advance(lateSeconds * 1000 + 1000);
    QStringList heard;
    for (const QString& entry : LogEntries(dlg))
        heard.push_back(entry.section(QStringLiteral(" : "), 1));
    // The last alarm to ring has no log entry yet, so its message is added from the window.
    heard.push_back(QString::fromUtf8(ReminderMessage(dlg)));
    QCOMPARE(heard, rang);
}

void TstEngine::clockSetForwardRingsOnlyThePresent()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("12:10:00 AM", "in the gap"), Daily("12:15:11 AM", "after") }));
    fake.Advance(1000);
    fake.JumpWallClock(10 * 60000); // 12:15:10 (the machine slept, or the clock was set forward)
    fake.Advance(1000);
    QCOMPARE(ClockText(dlg), QStringLiteral("07/03/2024 12:15:11 AM"));
    QCOMPARE(ReminderMessage(dlg), QByteArray("after"));
    // What it jumped over is told once the clock has stayed set for a minute.
    QCOMPARE(LogEntries(dlg), QStringList());
    fake.Advance(60000);
    // The entry bears the alarm's own time, 12:10:00, and not the time at which it was written,
    // more than a minute after the jump.
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:10:00 AM : Missed: in the gap" });
}

void TstEngine::clockSetBackRingsOnlyWhatDidNotRing()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("12:05:12 AM", "first"), Daily("12:05:06 AM", "second") }));
    fake.Advance(5000); // "first" rings at 12:05:12
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open first.wav")), 1);
    fake.JumpWallClock(-10000); // set back to 12:05:04
    fake.Advance(10000);
    // 12:05:06 is shown for the first time in this run, 12:05:12 for the second.
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open first.wav")), 1);
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open second.wav")), 1);
    // The one entry is for "first", replaced at 12:05:06 after the clock went back. Had "first"
    // rung again at 12:05:12, there would be a second entry, for "second".
    QCOMPARE(LogEntries(dlg), QStringList { "07/03/2024 at 12:05:06 AM : first" });
}

void TstEngine::springForwardRingsTheSkippedHourOnce()
{
    // 03/10/2024 in New York: 01:59:59 AM is followed by 03:00:00 AM.
    FakePlatform fake;
    fake.SetLocalTime(2024, 3, 10, 1, 59, 58, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake,
        Alarms({ Once("03/10/2024", "02:30:00 AM", "once"), Daily("02:00:00 AM", "daily"),
            Weekly(6, "02:59:59 AM", "sundays"), Daily("03:00:01 AM", "after") }));
    fake.Advance(1000);
    QVERIFY(LogEntries(dlg).isEmpty());
    fake.Advance(1000);
    QCOMPARE(ClockText(dlg), QStringLiteral("03/10/2024 03:00:00 AM"));
    // The alarms of the skipped hour all ring at 03:00:00, in the order of their times and not of
    // the list: 02:00:00 before 02:30:00, although "once" stands first in the list.
    QCOMPARE(LogEntries(dlg), QStringList({ "03/10/2024 at 03:00:00 AM : daily", "03/10/2024 at 03:00:00 AM : once" }));
    QCOMPARE(ReminderMessage(dlg), QByteArray("sundays"));
    QCOMPARE(Messages(dlg.Events()), QStringList({ "daily", "sundays", "after" }));
    // A further hour shows that nothing from the skipped hour rings twice. The third entry is
    // "sundays", replaced by "after" at 03:00:01.
    fake.Advance(3600 * 1000);
    QCOMPARE(LogEntries(dlg).size(), 3);
    QCOMPARE(ReminderMessage(dlg), QByteArray("after"));
}

void TstEngine::autumnBackRingsTheRepeatedHourOnce()
{
    // 11/03/2024 in New York: 01:59:59 AM EDT is followed by 01:00:00 AM EST.
    FakePlatform fake;
    fake.SetLocalTime(2024, 11, 3, 0, 59, 58, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Alarms({ Daily("01:30:00 AM", "repeated hour"), Daily("02:00:00 AM", "after") }));
    // Three hours of real time cover 01:00 to 02:00 twice, so the clock ends at 02:59:58 and not
    // 03:59:58.
    fake.Advance(3 * 3600 * 1000);
    QCOMPARE(ClockText(dlg), QStringLiteral("11/03/2024 02:59:58 AM"));
    QCOMPARE(AlarmPlayerCalls(fake).count(QStringLiteral("open repeated hour.wav")), 1);
    // "repeated hour" gives way only at 02:00:00, when "after" rings. A second ring at the
    // repeated 01:30:00 would have added an entry of its own.
    QCOMPARE(LogEntries(dlg), QStringList { "11/03/2024 at 02:00:00 AM : repeated hour" });
    QCOMPARE(ReminderMessage(dlg), QByteArray("after"));
}

// The tests create widgets, so the generated main() has to set up a QApplication. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstEngine)
#include "tst_engine.moc"
