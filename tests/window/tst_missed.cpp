// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/WatchRecord.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
using Fixtures::Alarms;
using Fixtures::Messages;

constexpr std::int32_t kWeekdays = 7;

AlarmEvent Once(const char* date, const char* time, const char* message)
{
    return Fixtures::Alarm(kRepeatOnce, date, time, message);
}

AlarmEvent Daily(const char* time, const char* message)
{
    return Fixtures::Alarm(kRepeatDaily, "Daily", time, message);
}

QStringList LogEntries(const CAlarmDlg& dlg)
{
    const QString log = QString::fromUtf8(dlg.LogText());
    return log.isEmpty() ? QStringList() : log.split(QStringLiteral("\r\n\r\n"));
}

// The message of the alarm ringing now, which only its prompt or its later log entry would show.
QByteArray Ringing(const CAlarmDlg& dlg)
{
    return CAlarmDlgTestAccess::ringing(dlg) ? CAlarmDlgTestAccess::ringingMessage(dlg) : QByteArray();
}

enum class Gap { Suspend, Freeze, SetForward, SetBack };

struct MissedWindow : WindowFixture {
    void Minimise()
    {
        dlg.setWindowState(dlg.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }
    // Five minutes pass as the gap has it, after the tick of 06:59:59; then the ticks go on for a second.
    void Pass(Gap gap)
    {
        constexpr std::int64_t kFiveMinutes = 5 * 60000;
        switch (gap) {
        case Gap::Suspend:
            fake.Suspend(kFiveMinutes);
            break;
        case Gap::Freeze:
            fake.Freeze(kFiveMinutes);
            break;
        case Gap::SetForward:
            fake.JumpWallClock(kFiveMinutes);
            break;
        case Gap::SetBack:
            fake.JumpWallClock(-kFiveMinutes);
            break;
        }
        fake.Advance(1000);
    }
};

// The state file once the writes handed to its thread have landed.
QByteArray WrittenRecord()
{
    WatchRecord::WaitForWrites();
    return Fixtures::ReadFile(WatchRecord::Path());
}

const AlarmEventArray kMorning = Alarms({ Once("07/03/2024", "07:00:00 AM", "pills"), Daily("07:01:00 AM", "walk"),
    Fixtures::Alarm(kWeekdays, "Weekdays", "07:02:00 AM", "work"), Daily("07:05:00 AM", "present"),
    Daily("06:59:59 AM", "rang before") });
}

class TstMissed : public QObject {
    Q_OBJECT
private slots:
    void gapsAreToldOnce_data();
    void gapsAreToldOnce();
    void hiddenWindowIsNotifiedToo_data();
    void hiddenWindowIsNotifiedToo();
    void reopenedFile_data();
    void reopenedFile();
    void stateFileIsPrivateAndWrittenOncePerMinute();
};

void TstMissed::gapsAreToldOnce_data()
{
    QTest::addColumn<Gap>("gap");
    QTest::addColumn<QString>("heading");
    QTest::newRow("suspend") << Gap::Suspend << "3 alarms fell due while the computer was asleep:";
    QTest::newRow("stopped process") << Gap::Freeze << "3 alarms fell due while Belvane could not run:";
    QTest::newRow("clock set forward") << Gap::SetForward << "The clock was set forward past 3 alarms:";
    QTest::newRow("clock set back: nothing told") << Gap::SetBack << QString();
}

void TstMissed::gapsAreToldOnce()
{
    QFETCH(Gap, gap);
    QFETCH(QString, heading);
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    w.fake.Advance(1000); // 06:59:59: "rang before" rings
    w.Pass(gap);
    w.fake.Advance(5000);

    if (heading.isEmpty()) {
        QCOMPARE(w.fake.messages.notices, QStringList());
        QCOMPARE(LogEntries(w.dlg), QStringList());
        QCOMPARE(Messages(w.dlg.Events()), Messages(kMorning));
        QVERIFY(!w.dlg.AlarmsModified());
        return;
    }
    QCOMPARE(w.fake.messages.notices,
        QStringList(heading
            + "\n07/03/2024 at 07:00:00 AM: pills\n07/03/2024 at 07:01:00 AM: walk\n07/03/2024 at 07:02:00 AM: work"));
    // "rang before" rang first, so its log entry comes as "present" takes over.
    QCOMPARE(LogEntries(w.dlg),
        QStringList({ "07/03/2024 at 07:00:00 AM : Missed: pills", "07/03/2024 at 07:01:00 AM : Missed: walk",
            "07/03/2024 at 07:02:00 AM : Missed: work", "07/03/2024 at 07:05:00 AM : rang before" }));
    QCOMPARE(Ringing(w.dlg), QByteArray("present"));
    QCOMPARE(Messages(w.dlg.Events()), QStringList({ "walk", "work", "present", "rang before" }));
    QVERIFY(w.dlg.AlarmsModified());
    QVERIFY(w.fake.notifications.shown.empty());
}

void TstMissed::hiddenWindowIsNotifiedToo_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown: the notice only") << false;
    QTest::newRow("hidden in the tray: a desktop notification too") << true;
}

void TstMissed::hiddenWindowIsNotifiedToo()
{
    QFETCH(bool, hidden);
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 6, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, kMorning);
    w.fake.Advance(1000);
    if (hidden) {
        w.Minimise();
        QVERIFY(!w.dlg.isVisible());
    }
    w.Pass(Gap::Suspend);
    QCOMPARE(w.fake.messages.notices.size(), 1);
    QCOMPARE(w.fake.messages.noticeTitles, QStringList { QStringLiteral("Missed Alarms") });
    // Alarms that ring while the window is hidden show notifications of their own.
    const auto missedShown = std::count_if(w.fake.notifications.shown.begin(), w.fake.notifications.shown.end(),
        [](const auto& shown) { return shown.kind == IDesktopNotifications::Kind::Missed; });
    QCOMPARE(missedShown, hidden ? 1 : 0);
    if (hidden) {
        const auto* shown = w.fake.notifications.Current(IDesktopNotifications::Kind::Missed);
        QVERIFY(shown);
        QCOMPARE(shown->summary, QStringLiteral("Missed alarms"));
        QCOMPARE(shown->body, w.fake.messages.notices.front());
    }
}

void TstMissed::reopenedFile_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("the same file") << true;
    QTest::newRow("another file: nothing told") << false;
}

void TstMissed::reopenedFile()
{
    QFETCH(bool, sameFile);
    const AlarmEventArray alarms = Alarms({ Daily("05:00:00 AM", "before"), Daily("06:00:10 AM", "rang then"),
        Once("07/03/2024", "07:00:00 AM", "pills"), Daily("07:30:00 AM", "walk"), Daily("09:15:01 AM", "present") });
    QString path;
    {
        // The earlier run: the file open from 06:00 to 06:00:30, recorded on its first tick and at its end.
        FakePlatform fake;
        fake.SetLocalTime(2024, 7, 3, 6, 0, 0, 500);
        CAlarmDlg dlg(fake.Get());
        path = OpenAlarms(dlg, fake, alarms);
        fake.Advance(30000);
        QCOMPARE(Ringing(dlg), QByteArray("rang then"));
    }
    QTemporaryDir other;
    const QString opened = sameFile ? path : other.filePath(QStringLiteral("copy.txt"));
    if (!sameFile)
        QVERIFY(QFile::copy(path, opened));

    // `belvane FILE` at 09:15, before the first tick.
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 9, 15, 0, 500);
    CAlarmDlg dlg(fake.Get());
    dlg.OpenDocumentFile(opened);
    fake.Advance(1000);
    QCOMPARE(Ringing(dlg), QByteArray("present"));
    if (!sameFile) {
        QCOMPARE(fake.messages.notices, QStringList());
        QCOMPARE(LogEntries(dlg), QStringList());
        QCOMPARE(dlg.Events().Count(), 5);
        return;
    }
    const QStringList told { "2 alarms of this file fell due since Belvane last had it open:\n"
                             "07/03/2024 at 07:00:00 AM: pills\n07/03/2024 at 07:30:00 AM: walk" };
    QCOMPARE(fake.messages.notices, told);
    QCOMPARE(LogEntries(dlg),
        QStringList({ "07/03/2024 at 07:00:00 AM : Missed: pills", "07/03/2024 at 07:30:00 AM : Missed: walk" }));
    QCOMPARE(Messages(dlg.Events()), QStringList({ "before", "rang then", "walk", "present" }));
    QVERIFY(dlg.AlarmsModified());

    // Told once: opened again in this run, the file tells nothing more.
    fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
    dlg.OpenDocumentFile(opened);
    QCOMPARE(dlg.Events().Count(), 5);
    QCOMPARE(fake.messages.notices, told);
}

void TstMissed::stateFileIsPrivateAndWrittenOncePerMinute()
{
    MissedWindow w;
    w.fake.SetLocalTime(2024, 7, 3, 7, 0, 0, 500);
    const QString path = OpenAlarms(w.dlg, w.fake, kMorning);
    const QByteArray recorded = "file " + QFile::encodeName(QFileInfo(path).canonicalFilePath()) + '\n';
    auto recordAt = [&](int h, int m, int s) {
        return "second " + QByteArray::number(static_cast<qlonglong>(Fixtures::LocalSecond(2024, 7, 3, h, m, s))) + '\n'
            + recorded;
    };
    w.fake.Advance(1000); // the first tick, at 07:00:00.5, writes; the one at 07:00:01 does not
    QCOMPARE(WrittenRecord(), recordAt(7, 0, 0));
    QCOMPARE(QFileInfo(WatchRecord::Path()).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    w.fake.Advance(59000);
    QCOMPARE(WrittenRecord(), recordAt(7, 0, 0));
    w.fake.Advance(1000);
    QCOMPARE(WrittenRecord(), recordAt(7, 1, 1));
    // A clock set back does not hold the record back: the interval is on the monotonic clock.
    w.fake.JumpWallClock(-3600000);
    w.fake.Advance(60000);
    QCOMPARE(WrittenRecord(), recordAt(6, 2, 1));
}

QTEST_MAIN(TstMissed)
#include "tst_missed.moc"
