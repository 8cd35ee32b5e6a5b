// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum class Stage { NotListening, Listening, Ended };

// Where the grace's last action leaves its mark; set before each fork.
QByteArray graceMark;

void MarkGraceOver()
{
    const int fd = ::open(graceMark.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
}

Q_DECLARE_METATYPE(Stage)

// A GUI thread that never comes back to its event loop (stuck in a read, a hung peer) against the
// signals a session's end sends, sent to the process as kill(1) sends them: a first one alone waits
// for the loop, a second ends the process within the grace, a third at once. Before the program
// listens a signal takes its default action; once the listener is gone (the program is ending)
// any one leaves it the grace. The grace's last action runs before the end. Each case runs in a
// child process of its own.
class TstTerminationSignals : public QObject {
    Q_OBJECT
private slots:
    void stuckGuiThread_data();
    void stuckGuiThread();
};

void TstTerminationSignals::stuckGuiThread_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<int>("endedBy");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    QTest::addColumn<bool>("graceOver");
    const Stage listening = Stage::Listening;
    QTest::newRow("first alone waits for the loop")
        << listening << QList<int> { SIGTERM } << 0 << 1500 << 1500 << false;
    QTest::newRow("TERM then HUP: the grace, then HUP")
        << listening << QList<int> { SIGTERM, SIGHUP } << SIGHUP << 800 << 3000 << true;
    QTest::newRow("HUP then INT") << listening << QList<int> { SIGHUP, SIGINT } << SIGINT << 800 << 3000 << true;
    QTest::newRow("a third ends it at once")
        << listening << QList<int> { SIGTERM, SIGHUP, SIGINT } << SIGINT << 0 << 700 << false;
    QTest::newRow("ending already: one leaves the grace")
        << Stage::Ended << QList<int> { SIGTERM } << SIGTERM << 800 << 3000 << true;
    QTest::newRow("not listening yet: at once")
        << Stage::NotListening << QList<int> { SIGHUP } << SIGHUP << 0 << 700 << false;
}

void TstTerminationSignals::stuckGuiThread()
{
    QFETCH(Stage, stage);
    QFETCH(QList<int>, sent);
    QFETCH(int, endedBy);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    QFETCH(bool, graceOver);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    graceMark = QFile::encodeName(folder.filePath(QStringLiteral("grace-over")));
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        TerminationSignals::TakeOverBeforeThreads();
        TerminationSignals::SetGraceOverAction(MarkGraceOver);
        std::optional<TerminationSignals> endSignals;
        if (stage != Stage::NotListening)
            endSignals.emplace([] { ::_exit(3); });
        if (stage == Stage::Ended)
            endSignals.reset();
        // Apart, so that each is taken before the next comes (pending together, the lowest goes first).
        for (int number : sent) {
            ::kill(::getpid(), number);
            ::usleep(20 * 1000);
        }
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
    QCOMPARE(QFile::exists(QFile::decodeName(graceMark)), graceOver);
}

QTEST_GUILESS_MAIN(TstTerminationSignals)
#include "tst_terminationsignals.moc"
