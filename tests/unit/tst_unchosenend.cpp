// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UnchosenEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// How the process is made to end, in a child of its own.
enum class Ending {
    Exit,
    ExitBeforeArmed,
    ExitAfterDisarmed,
    Terminate,
    X11Lost,
    WaylandLost,
    WaylandLostOnBothThreads,
    LookalikeWarning
};

QByteArray keptMark;
QByteArray keptOnGuiMark;

void Mark(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

[[noreturn]] void Throw()
{
    throw std::runtime_error("broken invariant");
}

// An exception no one catches.
// NOLINTNEXTLINE(bugprone-exception-escape): the escape is the point.
void ThrowThroughNoexcept() noexcept
{
    Throw();
}

[[noreturn]] void RunChild(Ending ending)
{
    // The test's own application object, copied into the child with its GUI thread.
    const Qt::HANDLE gui = QThread::currentThreadId();
    UnchosenEnd end(
        [gui] {
            Mark(keptMark);
            if (QThread::currentThreadId() == gui)
                Mark(keptOnGuiMark);
        },
        nullptr);
    // Runs after the program's own exit handler, should that leave the exit alone: the child ends
    // with the status exit() was given, before a leak checker reports what it never freed.
    std::atexit([] { ::_exit(0); });
    if (ending != Ending::ExitBeforeArmed)
        end.Arm();
    switch (ending) {
    case Ending::Exit:
        std::exit(0);
    case Ending::ExitBeforeArmed:
    case Ending::ExitAfterDisarmed:
        end.Disarm();
        std::exit(0);
    case Ending::Terminate:
        ThrowThroughNoexcept();
        break;
    case Ending::X11Lost:
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        std::exit(1);
    case Ending::WaylandLost:
        // As Qt's Wayland plugin ends it: from its own thread, while the GUI thread goes on.
        std::thread([] {
            qWarning("The Wayland connection broke. Did the Wayland compositor die?");
            ::_exit(7);
        }).detach();
        QCoreApplication::exec();
        break;
    case Ending::WaylandLostOnBothThreads:
        // The GUI thread finds it too, while the other thread waits for it to keep the alarms.
        std::thread([] {
            qWarning("The Wayland connection broke. Did the Wayland compositor die?");
            ::_exit(7);
        }).detach();
        ::usleep(100 * 1000);
        qWarning("The Wayland connection broke. Did the Wayland compositor die?");
        ::_exit(6);
    case Ending::LookalikeWarning:
        qWarning("The X11 connection is fine");
        end.Disarm();
        ::_exit(4);
    }
    ::_exit(5);
}
}

Q_DECLARE_METATYPE(Ending)

// Ends nobody chose keep the alarms once, on the GUI thread, and end with status 1; an exit() while
// the window does not run, or after it ended in order, is left alone. Each case in a child process.
class TstUnchosenEnd : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
};

void TstUnchosenEnd::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("kept");
    QTest::newRow("exit() while the window runs") << Ending::Exit << 1 << true;
    QTest::newRow("exit() before the run") << Ending::ExitBeforeArmed << 0 << false;
    QTest::newRow("exit() after the run ended in order") << Ending::ExitAfterDisarmed << 0 << false;
    QTest::newRow("std::terminate") << Ending::Terminate << 1 << true;
    QTest::newRow("X11 connection lost") << Ending::X11Lost << 1 << true;
    QTest::newRow("Wayland connection lost, on another thread") << Ending::WaylandLost << 1 << true;
    QTest::newRow("Wayland connection lost, on both threads") << Ending::WaylandLostOnBothThreads << 1 << true;
    QTest::newRow("a warning that only looks alike") << Ending::LookalikeWarning << 4 << false;
}

void TstUnchosenEnd::endings()
{
    QFETCH(Ending, ending);
    QFETCH(int, status);
    QFETCH(bool, kept);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    keptMark = QFile::encodeName(folder.filePath(QStringLiteral("kept")));
    keptOnGuiMark = QFile::encodeName(folder.filePath(QStringLiteral("kept-on-gui-thread")));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0)
        RunChild(ending);
    QElapsedTimer clock;
    clock.start();
    int childStatus = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &childStatus, WNOHANG)) == 0 && clock.elapsed() < 5000)
        ::usleep(10 * 1000);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &childStatus, 0);
        QFAIL("the child still ran after 5 s");
    }
    QVERIFY2(WIFEXITED(childStatus), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(childStatus))));
    QCOMPARE(WEXITSTATUS(childStatus), status);
    QCOMPARE(QFile::exists(QFile::decodeName(keptMark)), kept);
    QCOMPARE(QFile::exists(QFile::decodeName(keptOnGuiMark)), kept);
}

QTEST_GUILESS_MAIN(TstUnchosenEnd)
#include "tst_unchosenend.moc"
