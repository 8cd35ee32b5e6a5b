// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/WindowFixture.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <string_view>

namespace {
using Kind = IDesktopNotifications::Kind;

// Daily alarms at 12:05:15 AM ("Tea") and, unless left out, 12:05:20 AM ("Post"); the clock starts
// at 12:05:09 AM.
AlarmEventArray Alarms(bool autoAlert, bool autoKill, bool withPost)
{
    AlarmEventArray alarms;
    for (const auto& [time, message] : { std::pair { "12:05:15 AM", "Tea" }, std::pair { "12:05:20 AM", "Post" } }) {
        // The pair holds plain C strings, so the view is what makes this compare characters rather
        // than pointer addresses.
        if (!withPost && std::string_view(message) == "Post")
            continue;
        AlarmEvent alarm = Fixtures::Daily(time, message);
        if (autoAlert)
            alarm = Fixtures::WithPrompt(alarm);
        if (autoKill)
            alarm = Fixtures::WithKill(alarm, 1);
        alarms.Append(alarm);
    }
    return alarms;
}

// Each test, and each data row, builds its own window and fakes, so no ringing state carries over.
// The alarms are opened in the constructor body because dlg and fake belong to the base, which is
// complete by then.
struct RingingWindow : WindowFixture {
    explicit RingingWindow(bool autoAlert = false, bool autoKill = false, bool withPost = true)
    {
        OpenAlarms(dlg, fake, Alarms(autoAlert, autoKill, withPost));
    }
    void Minimise()
    {
        // Or-ing the flag in keeps the other state bits. The events are then processed so that the
        // window's reaction, such as going behind the tray, is finished before the caller checks
        // anything.
        dlg.setWindowState(dlg.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }
    // To just after the tick of 12:05:15 AM, when "Tea" starts ringing.
    void RingTea() { fake.Advance(6'500); }
    // Gives null if the control is not a push button, and callers use the result unchecked, so
    // pass only ids of push buttons.
    QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(dlg.Control(id)); }
    // Ringing is inferred from the tray icon being a different one from the window's. Copies of a
    // QIcon share a cache key, so equal keys mean the plain icon. A null icon can differ too,
    // which is why a test checks isNull() separately.
    bool TrayShowsRinging() const { return fake.tray.icon.cacheKey() != dlg.windowIcon().cacheKey(); }
    // Null when no ringing notification is up, so it serves both as a yes/no check and as access
    // to the text.
    const FakeDesktopNotifications::Shown* Notification() const { return fake.notifications.Current(Kind::Ringing); }
};
}

// Qt Test finds the private slots by name: a slot ending in _data feeds rows to its namesake, and
// cleanup() runs after every row.
class TstRingingSeen : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void ringingHiddenIsSeenUntilItEnds_data();
    void ringingHiddenIsSeenUntilItEnds();
    void notificationOnlyWhileWindowCannotBeSeen_data();
    void notificationOnlyWhileWindowCannotBeSeen();
    void notificationActionsRunTheButtons_data();
    void notificationActionsRunTheButtons();
    void restoringWithdrawsAndHidingShowsAgain();
    void newAlarmTakesOver();
    void snoozeEndIsSeenAgain();
};

void TstRingingSeen::cleanup()
{
    // The window is a local of the test function, so it is already destroyed here; whatever is
    // still listed was leaked.
    QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window or dialog outlived its test");
}

void TstRingingSeen::ringingHiddenIsSeenUntilItEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Snooze") << "snooze";
    QTest::newRow("Stop Alarm, End Reminder") << "stop";
    QTest::newRow("auto-kill") << "autokill";
    QTest::newRow("File > New") << "new";
}

void TstRingingSeen::ringingHiddenIsSeenUntilItEnds()
{
    QFETCH(QString, end);
    // "Post" is left out because the auto-kill row advances past 12:05:20 AM, where a second alarm
    // would ring and spoil the count of one notification.
    RingingWindow w(false, end == QLatin1String("autokill"), false);
    w.Minimise();
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane"));
    QVERIFY(!w.TrayShowsRinging());
    QVERIFY(w.fake.notifications.shown.empty());

    w.RingTea();

    QVERIFY(w.fake.app.attention);
    QVERIFY(w.TrayShowsRinging());
    QVERIFY(!w.fake.tray.icon.isNull());
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane: Tea"));
    QVERIFY(w.Notification());
    QCOMPARE(w.Notification()->summary, QStringLiteral("Alarm ringing"));
    QCOMPARE(w.Notification()->body, QStringLiteral("Tea"));
    // Flattening to key=label strings lets one comparison check keys, labels and their order.
    QStringList actions;
    for (const IDesktopNotifications::Action& action : w.Notification()->actions)
        actions << action.key + QLatin1Char('=') + action.label;
    QCOMPARE(actions, (QStringList { "snooze=Snooze", "stop=Stop Alarm" }));

    if (end == QLatin1String("snooze")) {
        w.Button(IDC_SNOOZE)->click();
    } else if (end == QLatin1String("stop")) {
        // The answer has to be queued before the click, since the prompt opens and is answered
        // inside it. Rejected stands for End Reminder.
        w.fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
        w.Button(IDC_STOP_ALARM)->click();
    } else if (end == QLatin1String("autokill")) {
        // From 12:05:15.5 to 12:06:15.5 AM, just past the one-minute kill time counted from the
        // ring.
        w.fake.Advance(60'000);
    } else {
        w.dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
    }

    QVERIFY(!w.fake.players.alarm->IsPlaying());
    QVERIFY(!w.fake.app.attention);
    QVERIFY(!w.TrayShowsRinging());
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane"));
    QVERIFY(!w.Notification());
    // The list keeps withdrawn notifications too, so a size of one shows that ending the alarm did
    // not raise another.
    QCOMPARE(w.fake.notifications.shown.size(), std::size_t(1));
    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.modal.AllAnswersUsed());
}

void TstRingingSeen::notificationOnlyWhileWindowCannotBeSeen_data()
{
    QTest::addColumn<bool>("autoAlert");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("notified");
    QTest::newRow("window shown") << false << "shown" << false;
    QTest::newRow("behind the tray") << false << "tray" << true;
    QTest::newRow("minimised, no tray") << false << "minimised" << true;
    QTest::newRow("behind the tray, Auto Alert") << true << "tray" << false;
}

void TstRingingSeen::notificationOnlyWhileWindowCannotBeSeen()
{
    QFETCH(bool, autoAlert);
    QFETCH(QString, window);
    QFETCH(bool, notified);
    RingingWindow w(autoAlert);
    // Set before minimising, because the window's choice between tray and plain minimising depends
    // on it.
    w.fake.tray.available = window != QLatin1String("minimised");
    if (window != QLatin1String("shown"))
        w.Minimise();
    bool attentionUnderPrompt = false;
    bool trayRingingUnderPrompt = false;
    if (autoAlert) {
        // The prompt opens and closes within RingTea(), so the state under it must be captured
        // here; afterwards the answer has already snoozed the alarm.
        w.fake.modal.QueueDialog([&](QDialog&) {
            attentionUnderPrompt = w.fake.app.attention;
            trayRingingUnderPrompt = w.TrayShowsRinging();
            return int(QDialog::Accepted); // Remind Later
        });
    }

    w.RingTea();

    QCOMPARE(w.fake.notifications.shown.size(), std::size_t(notified ? 1 : 0));
    QCOMPARE(w.Notification() != nullptr, notified);
    if (autoAlert) {
        // Seen while its prompt was open; snoozed by its answer.
        QVERIFY(attentionUnderPrompt);
        QVERIFY(trayRingingUnderPrompt);
        QVERIFY(!w.fake.app.attention);
    } else {
        QVERIFY(w.fake.app.attention);
        // Only the tray row expects a tray icon that is both shown and ringing; the other two rows
        // expect the combination to be false.
        QCOMPARE(w.fake.tray.shown && w.TrayShowsRinging(), window == QLatin1String("tray"));
    }
    QVERIFY(w.fake.modal.AllAnswersUsed());
}

void TstRingingSeen::notificationActionsRunTheButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Snooze") << "snooze";
    QTest::newRow("Stop Alarm") << "stop";
}

void TstRingingSeen::notificationActionsRunTheButtons()
{
    QFETCH(QString, key);
    RingingWindow w;
    w.Minimise();
    w.RingTea();
    QStringList promptTitles;
    // Only Stop Alarm opens a prompt. Scripting one for Snooze would leave an unused answer and
    // fail the last check.
    if (key == QLatin1String("stop")) {
        w.fake.modal.QueueDialog([&](QDialog& prompt) {
            promptTitles << prompt.windowTitle();
            return int(QDialog::Rejected); // End Reminder
        });
    }

    w.fake.notifications.Invoke(Kind::Ringing, key);

    QVERIFY(!w.fake.players.alarm->IsPlaying());
    QVERIFY(!w.Notification());
    QVERIFY(!w.fake.app.attention);
    QVERIFY(!w.Button(IDC_SNOOZE)->isEnabled());
    if (key == QLatin1String("snooze")) {
        // An armed snooze timer is what tells the two endings apart: both silence the player and
        // withdraw the notification.
        QVERIFY(w.fake.timers.IsArmed(kSnoozeTimer));
        QVERIFY(w.Button(IDC_STOP_ALARM)->isEnabled());
    } else {
        QCOMPARE(promptTitles, QStringList { QStringLiteral("Alarm Message") });
        QVERIFY(!w.fake.timers.IsArmed(kSnoozeTimer));
        QVERIFY(w.dlg.LogText().contains("Tea"));
        QVERIFY(!w.Button(IDC_STOP_ALARM)->isEnabled());
    }
    QVERIFY(!w.dlg.isVisible());

    // A click on the notification after the ringing ended, or of another kind, changes nothing (a
    // prompt opened here would fail the test: none is scripted).
    const QByteArray log = w.dlg.LogText();
    // In the Snooze row the Stop Alarm button is still enabled at this point, so a disabled button
    // cannot be what keeps this late click from acting.
    w.fake.notifications.Invoke(Kind::Ringing, QStringLiteral("stop"));
    w.fake.notifications.Invoke(Kind::Missed, QStringLiteral("stop"));
    QCOMPARE(w.dlg.LogText(), log);
    QVERIFY(w.fake.modal.AllAnswersUsed());
}

void TstRingingSeen::restoringWithdrawsAndHidingShowsAgain()
{
    RingingWindow w;
    w.Minimise();
    w.RingTea();
    QVERIFY(w.Notification());

    w.fake.tray.Click(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();

    // The window itself now shows the ringing alarm; it still asks for attention.
    QVERIFY(w.dlg.isVisible());
    QVERIFY(!w.Notification());
    QVERIFY(w.fake.app.attention);

    w.Minimise();

    QVERIFY(!w.dlg.isVisible());
    // One notification for each time the window was hidden while ringing: the first at the alarm,
    // the second at this minimise.
    QCOMPARE(w.fake.notifications.shown.size(), std::size_t(2));
    QVERIFY(w.Notification());
    QCOMPARE(w.Notification()->body, QStringLiteral("Tea"));
    // The fresh icon comes up ringing.
    QVERIFY(w.TrayShowsRinging());
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane: Tea"));
}

void TstRingingSeen::newAlarmTakesOver()
{
    RingingWindow w;
    w.Minimise();
    w.RingTea();

    // RingTea() stopped at 12:05:15.5, so this reaches 12:05:20.5 AM, half a second past the
    // second alarm.
    w.fake.Advance(5'000); // "Post" at 12:05:20 AM

    QVERIFY(w.fake.players.alarm->IsPlaying());
    QVERIFY(w.fake.app.attention);
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane: Post"));
    QVERIFY(w.TrayShowsRinging());
    // Comparing the whole list demands exactly one withdrawal: the notification for "Tea" goes and
    // the one for "Post" stays.
    QCOMPARE(w.fake.notifications.withdrawn, std::vector<Kind> { Kind::Ringing });
    QVERIFY(w.Notification());
    QCOMPARE(w.Notification()->body, QStringLiteral("Post"));
}

void TstRingingSeen::snoozeEndIsSeenAgain()
{
    // Without "Post", nothing else can ring during the minute of snooze, so the second
    // notification can only come from "Tea".
    RingingWindow w(false, false, false);
    w.Minimise();
    w.RingTea();
    w.fake.notifications.Invoke(Kind::Ringing, QStringLiteral("snooze"));
    QVERIFY(!w.fake.app.attention);
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane"));

    // The snooze began at 12:05:15.5, so this lands exactly on its end at 12:06:15.5 AM.
    w.fake.Advance(60'000); // the first snooze choice, one minute

    QVERIFY(w.fake.players.alarm->IsPlaying());
    QVERIFY(w.fake.app.attention);
    QVERIFY(w.TrayShowsRinging());
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane: Tea"));
    QCOMPARE(w.fake.notifications.shown.size(), std::size_t(2));
    QVERIFY(w.Notification());
    QCOMPARE(w.Notification()->body, QStringLiteral("Tea"));
}

QTEST_MAIN(TstRingingSeen)
#include "tst_ringingseen.moc"
