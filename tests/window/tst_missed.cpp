// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {
using Fixtures::Alarms;
using Fixtures::Daily;
using Fixtures::LocalSecond;
using Fixtures::Messages;
using Fixtures::Once;
using Kind = IDesktopNotifications::Kind;

constexpr std::int32_t kWeekdays = 7;
constexpr std::int64_t kMinute = 60'000;
// Exactly 24 hours. No July date used here changes to or from summer time, so a jump of this
// length lands on the same local time a day later.
constexpr std::int64_t kDay = 86'400'000;

// The message of the alarm ringing now, which only its prompt or its later log entry would show.
QByteArray Ringing(const CAlarmDlg& dlg)
{
    // Asks first whether anything rings, so that a message is read only while there is one.
    // Nothing ringing gives an empty array, which is what the tests compare with to say that no
    // alarm rings.
    return CAlarmDlgTestAccess::ringing(dlg) ? CAlarmDlgTestAccess::ringingMessage(dlg) : QByteArray();
}

// Turns a whole second into milliseconds in the middle of that second. A run started at 06:59:59
// stands at 06:59:59.500, so advancing 600 ms reaches 07:00:00.100 and crosses exactly one second
// boundary.
std::int64_t Ms(std::time_t second)
{
    return static_cast<std::int64_t>(second) * 1000 + 500;
}

// The ways a stretch of time can go wrong around a running window. Pass turns each one into a call
// on the fake platform, and the expected heading tells Suspend from Freeze.
enum class Gap { Suspend, Freeze, SetBack };

// The window and fake platform come from WindowFixture. What is added here are the two moves the
// gap tests share: getting the window out of sight and letting a gap go by.
struct MissedWindow : WindowFixture {
    // Adds the minimised flag to whatever state the window has, then runs the event loop so that
    // the change has been handled on return. Callers check straight afterwards that the window is
    // hidden.
    void Minimise()
    {
        dlg.setWindowState(dlg.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }
    // Five minutes pass as the gap has it, after the tick of 06:59:59; then the ticks go on for a second.
    void Pass(Gap gap)
    {
        // Chosen to end just short of "present". From 06:59:59.500 five minutes lead to
        // 07:04:59.500, so 07:00, 07:01 and 07:02 fall inside the gap and 07:05:00 is left for the
        // tick that follows.
        constexpr std::int64_t kFiveMinutes = 5 * kMinute;
        switch (gap) {
        case Gap::Suspend:
            fake.Suspend(kFiveMinutes);
            break;
        case Gap::Freeze:
            fake.Freeze(kFiveMinutes);
            break;
        case Gap::SetBack:
            // Lands at 06:54:59.500, and the second that follows ends at 06:55:00.500. Every alarm
            // still to come stays ahead, so this gap has nothing to tell.
            fake.JumpWallClock(-kFiveMinutes);
            break;
        }
        // The gap is noticed by the ticks after it. For the two forward gaps this second also
        // reaches 07:05:00.500, so "present" rings normally instead of being missed.
        fake.Advance(1000);
    }
};

// One run of the program, started at a local moment with the record an earlier run left; its end
// hands on the record it leaves.
struct Run {
    // The stored record and the clock are set before the dialog is built, so it finds both in
    // place from its first moment. An empty record stands for a program that has never run before.
    Run(const QByteArray& record, std::time_t start)
    {
        fake.watchRecord.stored = record;
        fake.clock.nowMs = Ms(start);
        dlg = std::make_unique<CAlarmDlg>(fake.Get());
        dlg->show();
        QCoreApplication::processEvents();
    }
    // Destroys the dialog before reading the record, so that anything written while it closes is
    // included. The dialog pointer is null afterwards, so a run must not be driven any further
    // once it has ended.
    QByteArray End()
    {
        dlg.reset();
        return fake.watchRecord.stored;
    }
    // Declared before the dialog on purpose: members are destroyed in reverse order, and the
    // dialog works on what this fake handed out, so the fake has to outlive it.
    FakePlatform fake;
    std::unique_ptr<CAlarmDlg> dlg;
};

// Built around the gap of 06:59:59 to 07:05:00. One alarm rings just before it, three of different
// kinds fall inside it, and "present" rings just after it. Only "pills" is for a single date, so
// it alone leaves the list once it has been told or has rung.
const AlarmEventArray kMorning = Alarms({ Once("07/03/2024", "07:00:00 AM", "pills"), Daily("07:01:00 AM", "walk"),
    Fixtures::Weekly(kWeekdays, "07:02:00 AM", "work"), Daily("07:05:00 AM", "present"),
    Daily("06:59:59 AM", "rang before") });

// The lines Belvane logged in one category while it was installed.
class LogLines {
public:
    // Publishes this object before installing the handler, since Handle reaches it only through
    // the static pointer. That pointer holds one object, so no two of these may be alive at the
    // same time.
    explicit LogLines(const char* category)
        : wanted(category)
    {
        current = this;
        previous = qInstallMessageHandler(&LogLines::Handle);
    }
    // Puts the former handler back first and clears the pointer after, so that no message reaches
    // Handle with a pointer to an object being destroyed.
    ~LogLines()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // A copy would restore the handler a second time and clear the pointer while the first object
    // still collects, so copying is ruled out.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    QStringList lines;

private:
    // Static because Qt takes a plain function pointer as its message handler. Lines of the wanted
    // category are kept and go no further; the rest pass to the former handler, so the test
    // framework still sees them.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // The category may be a null pointer, so it is tested before the comparison. The
        // comparison is by text, not by address.
        if (current && context.category && current->wanted == context.category)
            current->lines.push_back(message);
        else if (current && current->previous)
            current->previous(type, context, message);
    }
    static inline LogLines* current = nullptr;
    QByteArray wanted;
    QtMessageHandler previous = nullptr;
};
}

// Tests what the window does about alarms that fell due while it could not ring them: during
// sleep, a stopped process, a changed clock or between two runs. Each test sets a fake clock,
// opens a list, makes the gap and then compares four things: the notices shown, the log, the
// alarms left in the list and what rings now. Tests over several runs hand the stored record of
// one Run to the next, as a restart would. Times start at half seconds, so an advance of 1000 ms
// crosses one second boundary.
class TstMissed : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The local times below depend on the zone, and
    // toldIsRung needs one in which an hour of the night occurs twice.
    void initTestCase() { Fixtures::UseZoneWithDaylightSaving(); }
    void gapsAreToldOnce_data();
    void gapsAreToldOnce();
    void clockSetForwardIsToldOnceSettled_data();
    void clockSetForwardIsToldOnceSettled();
    void aGapBeforeTheFirstTickIsTold_data();
    void aGapBeforeTheFirstTickIsTold();
    void toldIsRung_data();
    void toldIsRung();
    void aCrashRightAfterARingRingsNothingAgain();
    void reopenedFile_data();
    void reopenedFile();
    void otherRunsForgetNothing_data();
    void otherRunsForgetNothing();
    void recordIsWrittenWhenItMatters();
    void eachGapNotifiesOnItsOwnUntilTheWindowIsBack();
    void noticesCloseWhenTheListIsReplaced_data();
    void noticesCloseWhenTheListIsReplaced();
};

void TstMissed::gapsAreToldOnce_data()
{
    QTest::addColumn<Gap>("gap");
    // An empty heading means that no notice is expected; the test then takes its early branch and
    // checks that nothing at all has changed.
    QTest::addColumn<QString>("heading");
    QTest::newRow("suspend") << Gap::Suspend << "3 alarms fell due while the computer was asleep:";
    QTest::newRow("stopped process") << Gap::Freeze << "3 alarms fell due while Belvane could not run:";
    QTest::newRow("clock set back: nothing told") << Gap::SetBack << QString();
}

void TstMissed::gapsAreToldOnce()
{
    QFETCH(Gap, gap);
    QFETCH(QString, heading);
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    // Installed after the list is open, so lines logged while opening are not counted. It stays in
    // place to the end of the test and sees both the gap and the seconds after it.
    const LogLines logged("belvane.engine");
    w.fake.Advance(1000); // 06:59:59: "rang before" rings
    w.Pass(gap);
    // Five more ticks after the gap has been handled. A gap told again on a later tick would show
    // as a second notice or as extra log entries.
    w.fake.Advance(5000);

    // "rang before" did ring in this case too, but it is still ringing and so has no log entry
    // yet. A daily alarm that rings stays in the list, so the list must also count as unmodified.
    if (heading.isEmpty()) {
        QCOMPARE(w.fake.messages.notices, QStringList());
        QCOMPARE(LogEntries(w.dlg), QStringList());
        QCOMPARE(Messages(w.dlg.Events()), Messages(kMorning));
        QVERIFY(!w.dlg.AlarmsModified());
        QCOMPARE(logged.lines, QStringList());
        return;
    }
    // Compares the whole list, so it also proves there was one notice for the gap and not one for
    // each alarm.
    QCOMPARE(w.fake.messages.notices,
        QStringList(heading
            + "\n07/03/2024 at 07:00:00 AM: pills\n07/03/2024 at 07:01:00 AM: walk\n07/03/2024 at 07:02:00 AM: work"));
    QCOMPARE(w.fake.messages.noticeTitles, QStringList { QStringLiteral("Missed Alarms") });
    // "rang before" rang first, so its log entry comes as "present" takes over.
    QCOMPARE(LogEntries(w.dlg),
        QStringList({ "07/03/2024 at 07:00:00 AM : Missed: pills", "07/03/2024 at 07:01:00 AM : Missed: walk",
            "07/03/2024 at 07:02:00 AM : Missed: work", "07/03/2024 at 07:05:00 AM : rang before" }));
    QCOMPARE(Ringing(w.dlg), QByteArray("present"));
    QCOMPARE(Messages(w.dlg.Events()), QStringList({ "walk", "work", "present", "rang before" }));
    // Telling "pills" took it out of the list, and that is a change the user may want to save.
    QVERIFY(w.dlg.AlarmsModified());
    // With the window on screen the notice is enough. The desktop notifications belong to the
    // hidden window, which eachGapNotifiesOnItsOwnUntilTheWindowIsBack covers.
    QVERIFY(w.fake.notifications.shown.empty());
    // One line each, with its cause.
    QCOMPARE(logged.lines.size(), 3);
    // The lines follow the order in which the alarms fell due, so the second of the three is
    // "walk" with its due time.
    QVERIFY2(
        logged.lines[1].contains(QLatin1String("07:01:00 AM")) && logged.lines[1].endsWith(QLatin1String(": walk")),
        qPrintable(logged.lines[1]));
}

void TstMissed::clockSetForwardIsToldOnceSettled_data()
{
    // How long the clock stays a day ahead before it is set back; zero means it is left there.
    QTest::addColumn<std::int64_t>("backAfterMs");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("left");

    // A day ahead at 06:59:59.5; a minute later it has stayed so, and the day's alarms are told.
    QTest::newRow("left set: told a minute later")
        << std::int64_t(0)
        << QStringList { "The clock was set forward past 5 alarms:\n07/03/2024 at 07:00:00 AM: pills\n"
                         "07/03/2024 at 07:01:00 AM: walk\n07/03/2024 at 07:02:00 AM: work\n"
                         "07/03/2024 at 07:05:00 AM: present\n07/04/2024 at 06:59:59 AM: rang before" }
        << QStringList { "07/03/2024 at 07:00:00 AM : Missed: pills", "07/03/2024 at 07:01:00 AM : Missed: walk",
               "07/03/2024 at 07:02:00 AM : Missed: work", "07/03/2024 at 07:05:00 AM : Missed: present",
               "07/04/2024 at 06:59:59 AM : Missed: rang before", "07/04/2024 at 07:01:00 AM : rang before" }
        << QStringList { "walk", "work", "present", "rang before" };
    // The seconds it jumped over are played back when it comes back: "pills" rings then.
    QTest::newRow("set ahead for 3 s and back: nothing told, nothing lost")
        << std::int64_t(3000) << QStringList()
        << QStringList { "07/03/2024 at 07:00:03 AM : rang before", "07/03/2024 at 07:01:00 AM : pills",
               "07/03/2024 at 07:02:00 AM : walk", "07/03/2024 at 07:05:00 AM : work" }
        << QStringList { "walk", "work", "present", "rang before" };
}

void TstMissed::clockSetForwardIsToldOnceSettled()
{
    QFETCH(std::int64_t, backAfterMs);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, log);
    QFETCH(QStringList, left);
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    w.fake.Advance(1000); // 06:59:59: "rang before" rings
    w.fake.JumpWallClock(kDay);
    // Comes back within the minute and then runs six minutes more, to 07:06:02.500, so that the
    // rest of the morning's alarms ring at their proper times.
    if (backAfterMs > 0) {
        w.fake.Advance(backAfterMs);
        w.fake.JumpWallClock(-kDay);
        w.fake.Advance(6 * kMinute);
        QCOMPARE(w.fake.messages.notices, notices);
        QCOMPARE(LogEntries(w.dlg), log);
        QCOMPARE(Messages(w.dlg.Events()), left);
        return;
    }
    // Until the clock has stayed set for a minute nothing is told and nothing leaves the list.
    w.fake.Advance(kMinute - 1000);
    // The clock shows 07:00:58.500 of the next day, 59 seconds after the jump, which is just short
    // of the minute it must stay set.
    QCOMPARE(w.fake.messages.notices, QStringList());
    QCOMPARE(w.dlg.Events().Count(), kMorning.Count());
    // Reaches 07:01:00.500, past the full minute, so the jump now counts as settled.
    w.fake.Advance(2000);
    QCOMPARE(w.fake.messages.notices, notices);
    // The same tick rings the next day's "walk", and "rang before" is logged as it is replaced.
    QCOMPARE(LogEntries(w.dlg), log);
    QCOMPARE(Messages(w.dlg.Events()), left);
}

void TstMissed::aGapBeforeTheFirstTickIsTold_data()
{
    QTest::addColumn<bool>("setForward");
    QTest::addColumn<QString>("heading");
    QTest::newRow("stopped as the window mapped: told at once")
        << false << "1 alarm fell due while Belvane could not run:";
    QTest::newRow("the clock set a day forward as the window mapped: told once settled")
        << true << "The clock was set forward past 1 alarm:";
}

// Covers a gap that starts before the window has had a tick of its own to measure from. The start
// has to be taken from the opening of the file at 06:59:00.500, or "pills" at 07:00:00 would be
// lost.
void TstMissed::aGapBeforeTheFirstTickIsTold()
{
    QFETCH(bool, setForward);
    QFETCH(QString, heading);
    // `belvane FILE` at 06:59:00: the file is opened before the first tick.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    Fixtures::WriteFile(path, WriteAlarmFile(Alarms({ Once("07/03/2024", "07:00:00 AM", "pills") })));
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 6, 59, 0, 500);
    CAlarmDlg dlg(fake.Get());
    dlg.OpenDocumentFile(path);
    if (setForward) {
        // Moves to 06:59:00.500 of the next day. "pills" is dated the day before, so it cannot
        // ring when 07:00:00 comes round there and can only be told.
        fake.JumpWallClock(kDay);
        fake.Advance(kMinute - 1000);
        QCOMPARE(fake.messages.notices, QStringList());
        fake.Advance(2000);
    } else {
        // No advance follows: the notice has to be there as soon as the freeze is over, without
        // waiting for further time to pass.
        fake.Freeze(5 * kMinute);
    }
    QCOMPARE(fake.messages.notices, QStringList(heading + "\n07/03/2024 at 07:00:00 AM: pills"));
    // The only alarm was for a single date, so telling it empties the list.
    QCOMPARE(dlg.Events().Count(), 0);
}

// Both rows rest on the local time 01:30:00 AM occurring twice in one night. An alarm told or rung
// at the first one must be left alone at the second, whether the same run goes on or a new one
// takes over.
void TstMissed::toldIsRung_data()
{
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("log");

    // 11/03/2024 in New York: 01:00 to 01:59 AM is shown in EDT, then again in EST. A daily alarm at
    // 01:30:00 AM.
    QTest::newRow("stopped across 01:30 EDT: told, and not rung at 01:30 EST")
        << false
        << QStringList { "1 alarm fell due while Belvane could not run:\n11/03/2024 at 01:30:00 AM: half past" }
        << QStringList { "11/03/2024 at 01:30:00 AM : Missed: half past" };
    QTest::newRow("rang at 01:30 EDT, ended, started again at 01:25 EST: not rung again, nothing told")
        << true << QStringList() << QStringList();
}

// The first run is not ended. Its record is copied while its dialog is alive, so the copy holds
// just what had been written by the time of the ring, with nothing a tidy close might add.
void TstMissed::aCrashRightAfterARingRingsNothingAgain()
{
    // Rings at 07:00:00; the process dies in that second, before any later write, and starts again.
    const AlarmEventArray alarms = Alarms({ Daily("07:00:00 AM", "tea") });
    Run first({}, LocalSecond(2024, 7, 3, 6, 59, 59));
    const QString path = OpenAlarms(*first.dlg, first.fake, alarms);
    // From 06:59:59.500 to 07:00:00.100, so the alarm has rung for a tenth of a second when the
    // record is taken.
    first.fake.Advance(600);
    QCOMPARE(Ringing(*first.dlg), QByteArray("tea"));
    const QByteArray record = first.fake.watchRecord.stored;
    Run second(record, LocalSecond(2024, 7, 3, 7, 0, 0));
    // Moves the clock itself to 07:00:00.700 instead of using Advance. The file is then opened in
    // the very second the alarm rang in, where a comparison that counted this second as not yet
    // watched would ring it again.
    second.fake.clock.nowMs += 200;
    second.dlg->OpenDocumentFile(path);
    second.fake.Advance(5000);
    QCOMPARE(Ringing(*second.dlg), QByteArray());
    QCOMPARE(second.fake.messages.notices, QStringList());
    first.fake.watchRecord.stored.clear();
}

void TstMissed::toldIsRung()
{
    QFETCH(bool, restart);
    QFETCH(QStringList, told);
    QFETCH(QStringList, log);
    const AlarmEventArray alarms = Alarms({ Daily("01:30:00 AM", "half past") });
    // The last argument picks which of the two hours is meant: 1 is the first, in summer time, and
    // 0 the second, in standard time.
    Run first({}, LocalSecond(2024, 11, 3, 1, 29, 50, 1));
    const QString path = OpenAlarms(*first.dlg, first.fake, alarms);
    first.fake.Advance(1000);
    if (!restart) {
        // Goes from 01:29:51.500 to 01:30:57.500 in summer time, straight over the alarm. The
        // second after it lets a tick find the gap.
        first.fake.Freeze(66'000);
        first.fake.Advance(1000);
        QCOMPARE(first.fake.messages.notices, told);
        // Through the rest of the first hour and the second one, to 01:35 AM EST.
        first.fake.Advance(3600'000 + 5 * kMinute);
        // By now 01:30:00 AM has been passed once more, in standard time. The single "Missed"
        // entry shows that the alarm neither rang nor was told again.
        QCOMPARE(Ringing(*first.dlg), QByteArray());
        QCOMPARE(LogEntries(*first.dlg), log);
        return;
    }
    // Rings at 01:30 EDT, stopped; the run ends at 01:20 EST, the next starts at 01:25 EST.
    first.fake.Advance(10'000);
    QCOMPARE(Ringing(*first.dlg), QByteArray("half past"));
    // Fifty minutes from 01:30:01.500 lead over the change of the clocks to 01:20:01.500 standard
    // time, so the next run starts with the alarm's local time ahead of it again.
    first.fake.Advance(50 * kMinute);
    const QByteArray record = first.End();
    Run second(record, LocalSecond(2024, 11, 3, 1, 25, 0, 0));
    second.dlg->OpenDocumentFile(path);
    second.fake.Advance(10 * kMinute);
    QCOMPARE(second.fake.messages.notices, told);
    QCOMPARE(Ringing(*second.dlg), QByteArray());
    QCOMPARE(LogEntries(*second.dlg), log);
}

void TstMissed::reopenedFile_data()
{
    QTest::addColumn<bool>("sameFile");
    // An empty record means the one the earlier run really left. Otherwise this text takes its
    // place, with FILE and SECOND filled in by the test.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("told");
    QTest::newRow("the same file") << true << QByteArray() << true;
    QTest::newRow("another file: nothing told") << false << QByteArray() << false;
    // Records another version wrote, or a damaged one, name the file (FILE is its path).
    QTest::newRow("the first version's record") << true << QByteArray("second SECOND\nfile FILE\n") << true;
    QTest::newRow("a record from 1970: nothing told") << true << QByteArray("second 0\nfile FILE\n") << false;
    QTest::newRow("a record from the future: nothing told")
        << true << QByteArray("second 4102444800\nfile FILE\n") << false;
    // The two 64-bit rows guard the arithmetic on the stored second: the distance from now to the
    // lowest value does not fit in 64 bits, so such a record has to be turned away before it is
    // subtracted.
    QTest::newRow("a record at the 64-bit top: nothing told")
        << true << QByteArray("second 9223372036854775807\nfile FILE\n") << false;
    QTest::newRow("a record at the 64-bit bottom: nothing told")
        << true << QByteArray("second -9223372036854775808\nfile FILE\n") << false;
}

void TstMissed::reopenedFile()
{
    QFETCH(bool, sameFile);
    QFETCH(QByteArray, record);
    QFETCH(bool, told);
    // One alarm for each place around the two runs: "before" is due before the first, "rang then"
    // during it, "pills" and "walk" between them, and "present" on the first tick of the second.
    // Only the middle two may be told.
    const AlarmEventArray alarms = Alarms({ Daily("05:00:00 AM", "before"), Daily("06:00:10 AM", "rang then"),
        Once("07/03/2024", "07:00:00 AM", "pills"), Daily("07:30:00 AM", "walk"), Daily("09:15:01 AM", "present") });
    QString path;
    QByteArray left;
    {
        // The earlier run: the file open from 06:00 to 06:00:30.
        Run earlier({}, LocalSecond(2024, 7, 3, 6, 0, 0));
        path = OpenAlarms(*earlier.dlg, earlier.fake, alarms);
        earlier.fake.Advance(30000);
        QCOMPARE(Ringing(*earlier.dlg), QByteArray("rang then"));
        left = earlier.End();
    }
    if (!record.isEmpty()) {
        // The canonical path is used because the temporary folder may be reached through a
        // symbolic link. The second filled in is 06:00:30, the last one the earlier run watched.
        left = record.replace("FILE", QFile::encodeName(QFileInfo(path).canonicalFilePath()))
                   .replace("SECOND", QByteArray::number(static_cast<qlonglong>(LocalSecond(2024, 7, 3, 6, 0, 30))));
    }
    QTemporaryDir other;
    const QString opened = sameFile ? path : other.filePath(QStringLiteral("copy.txt"));
    // The copy has the same contents under another path, so the row shows that equal contents do
    // not make it the same file.
    if (!sameFile)
        QVERIFY(QFile::copy(path, opened));

    // `belvane FILE` at 09:15, before the first tick.
    Run run(left, LocalSecond(2024, 7, 3, 9, 15, 0));
    CAlarmDlg& dlg = *run.dlg;
    dlg.OpenDocumentFile(opened);
    run.fake.Advance(1000);
    QCOMPARE(Ringing(dlg), QByteArray("present"));
    if (!told) {
        QCOMPARE(run.fake.messages.notices, QStringList());
        QCOMPARE(LogEntries(dlg), QStringList());
        QCOMPARE(dlg.Events().Count(), 5);
        return;
    }
    const QStringList notices { "2 alarms of this file fell due since Belvane last had it open:\n"
                                "07/03/2024 at 07:00:00 AM: pills\n07/03/2024 at 07:30:00 AM: walk" };
    QCOMPARE(run.fake.messages.notices, notices);
    QCOMPARE(LogEntries(dlg),
        QStringList({ "07/03/2024 at 07:00:00 AM : Missed: pills", "07/03/2024 at 07:30:00 AM : Missed: walk" }));
    QCOMPARE(Messages(dlg.Events()), QStringList({ "before", "rang then", "walk", "present" }));
    QVERIFY(dlg.AlarmsModified());

    // Told once: opened again in this run, the file tells nothing more.
    run.fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
    // The list counts as modified, so opening asks about saving, and the queued answer discards
    // the changes. The file on disk still holds "pills", which is why five alarms are back, yet
    // the notice must not be repeated.
    dlg.OpenDocumentFile(opened);
    QCOMPARE(dlg.Events().Count(), 5);
    QCOMPARE(run.fake.messages.notices, notices);
}

void TstMissed::otherRunsForgetNothing_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<QStringList>("notices");
    const QStringList told { "1 alarm of this file fell due since Belvane last had it open:\n"
                             "07/03/2024 at 08:00:00 AM: walk" };
    QTest::newRow("a run without the file") << "no file" << told;
    QTest::newRow("a run with another file") << "another file" << told;
    QTest::newRow("the file renamed meanwhile") << "renamed" << told;
    QTest::newRow("a run whose record could not be written: nothing told that rang") << "failed write" << QStringList();
}

// Three runs share one record. "rang" at 07:00:30 falls in the first, which watches until
// 07:01:00; "walk" at 08:00:00 falls after the second has ended. The run between must hand on what
// the record says about a file it never opened.
void TstMissed::otherRunsForgetNothing()
{
    QFETCH(QString, between);
    QFETCH(QStringList, notices);
    const AlarmEventArray alarms = Alarms({ Daily("07:00:30 AM", "rang"), Daily("08:00:00 AM", "walk") });
    // 07:00: the file open for a minute.
    Run first({}, LocalSecond(2024, 7, 3, 7, 0, 0));
    QString path = OpenAlarms(*first.dlg, first.fake, alarms);
    first.fake.Advance(kMinute);
    QByteArray record = first.End();

    // 07:30: another run, without this file.
    Run second(record, LocalSecond(2024, 7, 3, 7, 30, 0));
    if (between == QLatin1String("another file"))
        OpenAlarms(*second.dlg, second.fake, Alarms({ Daily("07:45:00 AM", "other") }));
    if (between == QLatin1String("renamed")) {
        // Renaming within the folder changes the name and keeps the file, so the third run has to
        // recognise it by more than the path in the record.
        const QString renamed = QFileInfo(path).dir().filePath(QStringLiteral("renamed.txt"));
        QVERIFY(QFile::rename(path, renamed));
        path = renamed;
    }
    // Set before this run's clock moves and not cleared afterwards, so it also covers whatever the
    // run tries to write when it ends.
    second.fake.watchRecord.failWrites = between == QLatin1String("failed write");
    second.fake.Advance(kMinute);
    if (between == QLatin1String("failed write")) {
        // That run had the file open and rang its alarm, but could not say so.
        second.dlg->OpenDocumentFile(path);
        second.fake.Advance(kMinute);
    }
    record = second.End();

    // 09:00: the file again.
    Run third(record, LocalSecond(2024, 7, 3, 9, 0, 0));
    third.dlg->OpenDocumentFile(path);
    third.fake.Advance(1000);
    QCOMPARE(third.fake.messages.notices, notices);
}

// Counts writes of the record from the moment the list is open. It must be fresh enough to survive
// a crash, but not be written on every tick.
void TstMissed::recordIsWrittenWhenItMatters()
{
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 7, 0, 0, 500);
    OpenAlarms(w.dlg, w.fake, Alarms({ Daily("07:30:00 AM", "walk") }));
    const int opened = w.fake.watchRecord.writes;
    QVERIFY(opened > 0);
    auto writes = [&] { return w.fake.watchRecord.writes - opened; };
    w.fake.Advance(58'000);
    QCOMPARE(writes(), 0);
    w.fake.Advance(3000); // a minute of both clocks
    QCOMPARE(writes(), 1);
    // Set back: a minute of the wall clock, none of the monotonic one.
    w.fake.JumpWallClock(-3600'000);
    w.fake.Advance(1000);
    // The wall clock went from 07:01:01.500 back an hour, and one second later the record is
    // written again, so that it does not keep a second that now lies in the future.
    QCOMPARE(writes(), 2);
    // Asleep past the alarm: the gap told, and the record written with it.
    w.fake.Suspend(2 * 3600'000);
    // Ends at 08:01:03.500, past "walk" at 07:30:00. The gap and the minute that has gone by since
    // the last write share one write.
    w.fake.Advance(1000);
    QCOMPARE(w.fake.messages.notices.size(), 1);
    QCOMPARE(writes(), 3);
    // What it holds names the file, up to the second watched.
    const WatchedFiles record = WatchedFiles::Parse(w.fake.watchRecord.stored);
    QCOMPARE(record.Files().size(), std::size_t(1));
    QCOMPARE(record.Files().front().watch.second, w.fake.clock.NowSeconds());
}

void TstMissed::eachGapNotifiesOnItsOwnUntilTheWindowIsBack()
{
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    w.fake.Advance(1000);
    w.Minimise();
    // Minimising takes the window off the screen altogether, so a notice alone could go unseen.
    QVERIFY(!w.dlg.isVisible());
    w.Pass(Gap::Suspend);
    w.fake.Freeze(5 * kMinute); // past 07:10: nothing more to tell
    w.fake.Advance(1000);
    w.fake.Suspend(24 * 3600'000);
    w.fake.Advance(1000);
    // Three gaps give two notices. The freeze from 07:05:00.500 to 07:10:00.500 holds no alarm and
    // stays silent, while the day of sleep passes the repeating alarms again.
    QCOMPARE(w.fake.messages.notices.size(), 2);
    // Two notifications side by side, each saying what its notice says.
    QCOMPARE(w.fake.notifications.OnScreen(Kind::Missed), std::size_t(2));
    QCOMPARE(w.fake.notifications.Current(Kind::Missed)->summary, QStringLiteral("Missed alarms"));
    // The newest notification carries the text of the newest notice, so the second gap did not
    // merely show the first one's text again.
    QCOMPARE(w.fake.notifications.Current(Kind::Missed)->body, w.fake.messages.notices.back());
    // Bringing the window back withdraws both notifications at once, as the notices can now be
    // read in it.
    w.fake.tray.Click(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    QVERIFY(w.dlg.isVisible());
    QCOMPARE(w.fake.notifications.OnScreen(Kind::Missed), std::size_t(0));
}

void TstMissed::noticesCloseWhenTheListIsReplaced_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Open") << ID_FILE_OPEN;
    QTest::newRow("New") << ID_FILE_NEW;
    // A hand-off has no command of its own, so zero sends the test to its last branch.
    QTest::newRow("a hand-off") << 0;
}

void TstMissed::noticesCloseWhenTheListIsReplaced()
{
    QFETCH(int, command);
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    w.fake.Advance(1000);
    w.Pass(Gap::Freeze);
    QCOMPARE(w.fake.messages.OpenNotices().size(), 1);
    // Telling "pills" modified the list, so replacing it asks about saving first. The answer has
    // to be queued before the list is replaced.
    w.fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
    if (command == ID_FILE_OPEN) {
        OpenAlarms(w.dlg, w.fake, Alarms({ Daily("09:00:00 AM", "other") }));
    } else if (command == ID_FILE_NEW) {
        w.dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
    } else {
        QTemporaryDir dir;
        const QString handed = dir.filePath(QStringLiteral("handed.txt"));
        Fixtures::WriteFile(handed, WriteAlarmFile(Alarms({ Daily("09:00:00 AM", "other") })));
        // An empty answer means the file was taken. Events are run before the count is read, and
        // the list must be loaded by the end of this block, since the temporary folder goes with
        // it.
        QCOMPARE(w.dlg.HandOffFile(handed), QString());
        QCoreApplication::processEvents();
        QCOMPARE(w.dlg.Events().Count(), 1);
    }
    QCOMPARE(w.fake.messages.OpenNotices(), QStringList());
}

QTEST_MAIN(TstMissed)
#include "tst_missed.moc"
