// SPDX-License-Identifier: GPL-3.0-or-later
// The one engine test on the real clock and the real Qt timers: Qt does not deliver a timer again
// while its own handler runs, so this proves that the tick goes on while a prompt opened from inside
// the tick runs its own event loop. Bounded to a few seconds of real time.

#include "engine/ClockTexts.h"
#include "platform/QtPlatform.h"
#include "platform/time/QtTimers.h"
#include "platform/time/SystemClock.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {
// The clock's text of a local second, as an alarm's time.
QByteArray TimeText(std::time_t second)
{
    return FormatClockTexts(IClock::LocalTime(second)).time;
}
}

class TstTickUnderPrompt : public QObject {
    Q_OBJECT
private slots:
    void tickAndDueCheckGoOnUnderAnOpenPrompt();
};

void TstTickUnderPrompt::tickAndDueCheckGoOnUnderAnOpenPrompt()
{
    SystemClock clock;
    QtTimers timers(clock);
    QtModalRunner modal;
    FakePlatform fake;
    Platform platform { clock, timers, modal, fake.fileDialogs, fake.files, fake.messages, fake.players, fake.tray,
        fake.app, fake.notifications, fake.watchRecord, fake.recoveryFiles };
    CAlarmDlg dlg(platform);

    // The first alarm opens its prompt two seconds from now; the second falls due under it.
    const std::time_t first = clock.NowSeconds() + 2;
    AlarmEventArray events;
    events.Append(Fixtures::WithPrompt(Fixtures::Daily(TimeText(first), "first")));
    events.Append(Fixtures::Daily(TimeText(first + 2), "second"));
    OpenAlarms(dlg, fake, events);

    int ticksUnderPrompt = 0;
    connect(qobject_cast<QLineEdit*>(dlg.Control(IDC_CLOCK_TIME)), &QLineEdit::textChanged, this, [&] {
        if (QApplication::activeModalWidget())
            ++ticksUnderPrompt;
    });

    QEventLoop loop;
    QElapsedTimer promptOpen;
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget* prompt = QApplication::activeModalWidget()) {
            if (!promptOpen.isValid())
                promptOpen.start();
            if (promptOpen.elapsed() >= 3500 && !answered) {
                answered = true;
                qobject_cast<QDialog*>(prompt)->reject(); // End Reminder
            }
        } else if (answered) {
            loop.quit();
        }
    });
    poll.start(20);
    QTimer::singleShot(12000, &loop, &QEventLoop::quit);
    loop.exec();

    QVERIFY2(answered, "the prompt never opened");
    QVERIFY2(
        ticksUnderPrompt >= 3, qPrintable(QStringLiteral("%1 ticks in 3.5 s under the prompt").arg(ticksUnderPrompt)));
    // The second alarm fell due under the prompt and replaced the first; End Reminder ended the second.
    const QStringList log = LogEntries(dlg);
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].endsWith(QStringLiteral(" : first")));
    QVERIFY(log[1].endsWith(QStringLiteral(" : second")));
}

QTEST_MAIN(TstTickUnderPrompt)
#include "tst_tickunderprompt.moc"
