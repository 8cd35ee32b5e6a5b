#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString kName = QStringLiteral("BELVANE_PROGRAM_TIMER_ISH!!!");

QString OwnFallback(const QString& tmp)
{
    return tmp + QStringLiteral("/belvane-") + QString::number(geteuid());
}

// Blocks until the other end of the pipe is closed.
void WaitForClose(int fd)
{
    char byte;
    while (::read(fd, &byte, 1) > 0) { }
}
}

class TstSingleInstanceLock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lockFileIsPrivateToTheUser();
    void secondLockIsRefusedUntilTheFirstGoes();
    void ofTenProcessesStartedTogetherOneWins();
    void childProcessesDoNotKeepTheLock();
    void unsafeRuntimeDirectoryFallsBack_data();
    void unsafeRuntimeDirectoryFallsBack();
    void fallbackTakenByAnotherUserRunsUnprotected_data();
    void fallbackTakenByAnotherUserRunsUnprotected();
    void lockPathThatIsASymlinkIsNotFollowed();

private:
    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> tmp;
    QByteArray savedRuntime;
    QByteArray savedTmp;
};

void TstSingleInstanceLock::init()
{
    savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    savedTmp = qgetenv("TMPDIR");
    runtime = std::make_unique<QTemporaryDir>();
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid() && tmp->isValid());
    QVERIFY(::chmod(QFile::encodeName(runtime->path()).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    qputenv("TMPDIR", QFile::encodeName(tmp->path()));
}

void TstSingleInstanceLock::cleanup()
{
    // Let the temporary folders be removed whatever a test did to their modes and owners.
    for (const QString& path : { runtime->path(), tmp->path(), OwnFallback(tmp->path()) }) {
        const QByteArray name = QFile::encodeName(path);
        if (::lchown(name.constData(), geteuid(), getegid()) != 0) { }
        if (::chmod(name.constData(), 0700) != 0) { }
    }
    runtime.reset();
    tmp.reset();
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
    savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp);
}

void TstSingleInstanceLock::lockFileIsPrivateToTheUser()
{
    SingleInstanceLock lock(kName);
    QCOMPARE(lock.Acquire(), SingleInstanceLock::Result::Acquired);
    struct stat info { };
    QCOMPARE(::lstat(QFile::encodeName(runtime->path() + QLatin1Char('/') + kName).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, geteuid());
    QCOMPARE(info.st_mode & 0777, mode_t { 0600 });
}

void TstSingleInstanceLock::secondLockIsRefusedUntilTheFirstGoes()
{
    auto first = std::make_unique<SingleInstanceLock>(kName);
    QCOMPARE(first->Acquire(), SingleInstanceLock::Result::Acquired);
    {
        SingleInstanceLock second(kName);
        QCOMPARE(second.Acquire(), SingleInstanceLock::Result::AlreadyRunning);
    }
    // Another name is another program.
    SingleInstanceLock other(QStringLiteral("SOMETHING_ELSE"));
    QCOMPARE(other.Acquire(), SingleInstanceLock::Result::Acquired);

    first.reset();
    SingleInstanceLock third(kName);
    QCOMPARE(third.Acquire(), SingleInstanceLock::Result::Acquired);
}

void TstSingleInstanceLock::ofTenProcessesStartedTogetherOneWins()
{
    constexpr int kCopies = 10;
    int start[2];
    int results[2];
    int hold[2];
    QVERIFY(::pipe(start) == 0 && ::pipe(results) == 0 && ::pipe(hold) == 0);
    pid_t children[kCopies];
    for (pid_t& child : children) {
        child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(start[1]);
            ::close(hold[1]);
            WaitForClose(start[0]); // every copy leaves this barrier at the same moment
            SingleInstanceLock lock(kName);
            const char result = static_cast<char>('0' + static_cast<int>(lock.Acquire()));
            if (::write(results[1], &result, 1) != 1)
                ::_exit(2);
            WaitForClose(hold[0]); // hold the lock, if we have it, until every copy has tried
            ::_exit(0);
        }
    }
    ::close(start[0]);
    ::close(results[1]);
    ::close(hold[0]);
    ::close(start[1]);

    int acquired = 0;
    int refused = 0;
    for (int i = 0; i < kCopies; ++i) {
        char result = 0;
        QCOMPARE(::read(results[0], &result, 1), ssize_t { 1 });
        acquired += result == '0' + static_cast<int>(SingleInstanceLock::Result::Acquired);
        refused += result == '0' + static_cast<int>(SingleInstanceLock::Result::AlreadyRunning);
    }
    ::close(hold[1]);
    ::close(results[0]);
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QCOMPARE(acquired, 1);
    QCOMPARE(refused, kCopies - 1);
}

void TstSingleInstanceLock::childProcessesDoNotKeepTheLock()
{
    auto lock = std::make_unique<SingleInstanceLock>(kName);
    QCOMPARE(lock->Acquire(), SingleInstanceLock::Result::Acquired);

    // A child that outlives the lock's owner, as a program started from ours would.
    int input[2];
    int execed[2];
    QVERIFY(::pipe2(input, O_CLOEXEC) == 0 && ::pipe2(execed, O_CLOEXEC) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    // Until the child has run exec it still holds a copy of every descriptor.
    ::close(execed[1]);
    WaitForClose(execed[0]);
    ::close(execed[0]);

    lock.reset();
    SingleInstanceLock next(kName);
    const SingleInstanceLock::Result result = next.Acquire();

    ::close(input[1]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(result, SingleInstanceLock::Result::Acquired);
}

void TstSingleInstanceLock::unsafeRuntimeDirectoryFallsBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("unset") << "unset";
    QTest::newRow("empty") << "empty";
    QTest::newRow("writable by everyone") << "0777";
    QTest::newRow("writable by the group") << "0770";
    QTest::newRow("owned by another user") << "other owner";
    QTest::newRow("a symbolic link") << "symlink";
    QTest::newRow("missing") << "missing";
}

void TstSingleInstanceLock::unsafeRuntimeDirectoryFallsBack()
{
    QFETCH(QString, how);
    const QByteArray path = QFile::encodeName(runtime->path());
    if (how == QLatin1String("unset")) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else if (how == QLatin1String("empty")) {
        qputenv("XDG_RUNTIME_DIR", "");
    } else if (how == QLatin1String("other owner")) {
        if (geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
    } else if (how == QLatin1String("symlink")) {
        const QByteArray link = QFile::encodeName(tmp->path() + QStringLiteral("/runtime-link"));
        QVERIFY(::symlink(path.constData(), link.constData()) == 0);
        qputenv("XDG_RUNTIME_DIR", link);
    } else if (how == QLatin1String("missing")) {
        qputenv("XDG_RUNTIME_DIR", path + "/not-there");
    } else {
        QVERIFY(::chmod(path.constData(), how.toUInt(nullptr, 8)) == 0);
    }

    QCOMPARE(SingleInstanceLock::RuntimeDirectory(), OwnFallback(tmp->path()));
    const QFileInfo fallback(OwnFallback(tmp->path()));
    QVERIFY(fallback.isDir() && !fallback.isSymLink());
    QVERIFY(!(fallback.permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther)));

    SingleInstanceLock first(kName);
    QCOMPARE(first.Acquire(), SingleInstanceLock::Result::Acquired);
    SingleInstanceLock second(kName);
    QCOMPARE(second.Acquire(), SingleInstanceLock::Result::AlreadyRunning);
    QVERIFY(QFileInfo::exists(fallback.filePath() + QLatin1Char('/') + kName));
}

void TstSingleInstanceLock::fallbackTakenByAnotherUserRunsUnprotected_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder made by another user") << "other owner";
    QTest::newRow("folder open to everyone") << "0777";
    QTest::newRow("a symbolic link to another folder") << "symlink";
    QTest::newRow("a plain file") << "file";
}

void TstSingleInstanceLock::fallbackTakenByAnotherUserRunsUnprotected()
{
    QFETCH(QString, how);
    qunsetenv("XDG_RUNTIME_DIR");
    const QByteArray fallback = QFile::encodeName(OwnFallback(tmp->path()));
    if (how == QLatin1String("symlink")) {
        QVERIFY(::symlink(QFile::encodeName(runtime->path()).constData(), fallback.constData()) == 0);
    } else if (how == QLatin1String("file")) {
        QFile file(OwnFallback(tmp->path()));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::mkdir(fallback.constData(), 0700) == 0);
        if (how == QLatin1String("other owner")) {
            if (geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(::chown(fallback.constData(), 65534, 65534) == 0);
        } else {
            QVERIFY(::chmod(fallback.constData(), 0777) == 0);
        }
    }
    // Nobody else's file is used: the program runs as a first copy, without the protection.
    QCOMPARE(SingleInstanceLock::RuntimeDirectory(), QString());
    SingleInstanceLock lock(kName);
    QCOMPARE(lock.Acquire(), SingleInstanceLock::Result::Unavailable);
    QVERIFY(!QFileInfo::exists(runtime->path() + QLatin1Char('/') + kName));
}

void TstSingleInstanceLock::lockPathThatIsASymlinkIsNotFollowed()
{
    const QString target = tmp->path() + QStringLiteral("/elsewhere");
    QVERIFY(::symlink(QFile::encodeName(target).constData(),
                QFile::encodeName(runtime->path() + QLatin1Char('/') + kName).constData())
        == 0);
    SingleInstanceLock lock(kName);
    QCOMPARE(lock.Acquire(), SingleInstanceLock::Result::Unavailable);
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_APPLESS_MAIN(TstSingleInstanceLock)
#include "tst_singleinstancelock.moc"
