// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A GUI thread that never comes back to its event loop (stuck in a read, a hung peer) against the
// signals a session's end sends: a first one alone waits for the loop, a second ends the process
// within the grace, a third at once. Each case runs in a child process of its own.
class TstTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void stuckGuiThread_data();
    void stuckGuiThread();
};

void TstTerminationSignals::stuckGuiThread_data()
{
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<int>("endedBy");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    QTest::newRow("first alone waits for the loop") << QList<int> { SIGTERM } << 0 << 1500 << 1500;
    QTest::newRow("TERM then HUP: the grace, then HUP") << QList<int> { SIGTERM, SIGHUP } << SIGHUP << 800 << 3000;
    QTest::newRow("HUP then INT") << QList<int> { SIGHUP, SIGINT } << SIGINT << 800 << 3000;
    QTest::newRow("a third ends it at once") << QList<int> { SIGTERM, SIGHUP, SIGINT } << SIGINT << 0 << 700;
}

void TstTerminationSignals::stuckGuiThread()
{
    QFETCH(QList<int>, sent);
    QFETCH(int, endedBy);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);

    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        TerminationSignals endSignals([] { ::_exit(3); });
        for (int number : sent)
            ::raise(number);
        // The loop never runs again: only the signals can end this process.
        for (int i = 0; i < 40; ++i)
            ::usleep(100 * 1000);
        ::_exit(2);
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < atMostMs)
        ::usleep(10 * 1000);
    const qint64 tookMs = clock.elapsed();
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        QVERIFY2(endedBy == 0, qPrintable(QStringLiteral("still running after %1 ms").arg(tookMs)));
        return;
    }
    QVERIFY2(endedBy != 0, qPrintable(QStringLiteral("ended after %1 ms").arg(tookMs)));
    QVERIFY2(WIFSIGNALED(status), qPrintable(QStringLiteral("exit status %1").arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), endedBy);
    QVERIFY2(tookMs >= atLeastMs, qPrintable(QStringLiteral("ended after %1 ms").arg(tookMs)));
}

QTEST_GUILESS_MAIN(TstTerminationSignals)
#include "tst_terminationsignals.moc"
