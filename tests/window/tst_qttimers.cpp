// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/QtTimers.h"
#include "platform/time/SystemClock.h"

#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

// The one test on real time: Qt's own event loop and a real nested modal run, kept well under a
// second. Everything else about timers runs on the fakes' virtual time.
class TstQtTimers : public QObject {
    Q_OBJECT
private slots:
    void keepsFiringInsideItsOwnHandlersModalRun();
};

void TstQtTimers::keepsFiringInsideItsOwnHandlersModalRun()
{
    SystemClock clock;
    QtTimers timers(clock);
    QDialog dialog;
    QEventLoop outer;
    int ticks = 0;
    int ticksInsideTheRun = 0;
    int depth = 0;
    int otherTicksInsideTheRun = 0;
    bool finished = false;

    timers.SetHandler([&](int id) {
        if (id == 2) {
            otherTicksInsideTheRun += depth;
            return;
        }
        ++ticks;
        if (depth > 0) {
            // Re-entered from inside the dialog that the first tick opened.
            if (++ticksInsideTheRun == 5)
                dialog.accept();
            return;
        }
        if (ticks == 1) {
            ++depth;
            dialog.exec();
            --depth;
            timers.KillTimer(1);
            timers.KillTimer(2);
            finished = true;
            outer.quit();
        }
    });
    timers.SetTimer(1, 20);
    timers.SetTimer(2, 30);
    // A bound, not a wait: the dialog and the loop end long before it unless the timers stall.
    QTimer::singleShot(2000, &dialog, [&] {
        dialog.reject();
        outer.quit();
    });
    outer.exec();

    QVERIFY2(ticksInsideTheRun == 5, "timer 1 stopped firing while its handler was inside the modal run");
    QVERIFY(finished);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY2(otherTicksInsideTheRun > 0, "timer 2 did not fire inside the modal run");
    QVERIFY(!timers.IsArmed(1) && !timers.IsArmed(2));
}

QTEST_MAIN(TstQtTimers)
#include "tst_qttimers.moc"
