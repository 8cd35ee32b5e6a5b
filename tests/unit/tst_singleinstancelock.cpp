// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instance/SingleInstanceLock.h"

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

QString LockFolder(const QString& home)
{
    return home + QStringLiteral("/.cache/belvane");
}

// The object is built only to ask for FileName(); Acquire() is not called on it, so working out
// the path takes no lock.
QString LockFile(const QString& home)
{
    return LockFolder(home) + QLatin1Char('/') + SingleInstanceLock(kName).FileName();
}

// Blocks until the other end of the pipe is closed.
void WaitForClose(int fd)
{
    char byte;
    // read() returns 0 only once every copy of the write end is closed, those inherited by forked
    // processes included. An error returns -1 and ends the wait as well.
    while (::read(fd, &byte, 1) > 0) { }
}
}

// Checks the lock against real files and processes. init() gives each test, and each row of a
// data-driven one, empty home, runtime and temporary folders and points HOME, XDG_RUNTIME_DIR and
// TMPDIR at them; cleanup() puts the old values back. LockFolder() and LockFile() say where under
// that home the lock is expected. The tests read the outcome from IoResult: error 0 when the lock
// was taken, kHeldByAnother when another holder has it, an errno value when a folder or file was
// refused, with path naming it.
class TstSingleInstanceLock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lockFileIsPrivateToTheUser();
    void secondLockIsRefusedUntilTheFirstGoes();
    void ofTenProcessesStartedTogetherOneWins();
    void childProcessesDoNotKeepTheLock();
    void sameLockWhateverTheEnvironment_data();
    void sameLockWhateverTheEnvironment();
    void lockFolderTakenByAnotherUserRunsUnprotected_data();
    void lockFolderTakenByAnotherUserRunsUnprotected();
    void lockPathThatIsASymlinkIsNotFollowed();

private:
    void SetRuntime(const QString& how);

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> tmp;
    // A null array means the variable was not set, which cleanup() keeps apart from one that was
    // set but empty.
    QByteArray savedHome;
    QByteArray savedRuntime;
    QByteArray savedTmp;
};

void TstSingleInstanceLock::init()
{
    savedHome = qgetenv("HOME");
    savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    savedTmp = qgetenv("TMPDIR");
    home = std::make_unique<QTemporaryDir>();
    runtime = std::make_unique<QTemporaryDir>();
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid() && runtime->isValid() && tmp->isValid());
    for (const QTemporaryDir* dir : { home.get(), runtime.get() })
        QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0700) == 0);
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    qputenv("TMPDIR", QFile::encodeName(tmp->path()));
}

void TstSingleInstanceLock::cleanup()
{
    // Let the temporary folders be removed whatever a test did to their modes and owners.
    for (const QString& path : { home->path() + QStringLiteral("/.cache"), LockFolder(home->path()) }) {
        // The owner is changed before the mode, and .cache before the folder inside it. lchown()
        // acts on a symbolic link itself, while chmod() follows it. Failures are ignored, since a
        // test need not have made these paths.
        const QByteArray name = QFile::encodeName(path);
        if (::lchown(name.constData(), geteuid(), getegid()) != 0) { }
        if (::chmod(name.constData(), 0700) != 0) { }
    }
    // The loop above needs home->path(), so the folders go only after it; each QTemporaryDir
    // deletes its tree when destroyed.
    home.reset();
    runtime.reset();
    tmp.reset();
    savedHome.isNull() ? qunsetenv("HOME") : qputenv("HOME", savedHome);
    savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
    savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp);
}

void TstSingleInstanceLock::lockFileIsPrivateToTheUser()
{
    SingleInstanceLock lock(kName);
    QCOMPARE(lock.Acquire().error, 0);
    struct stat info { };
    // lstat() does not follow links, so a symbolic link in place of the file would fail the
    // S_ISREG check below.
    QCOMPARE(::lstat(QFile::encodeName(LockFile(home->path())).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(info.st_uid, geteuid());
    // The mask drops the file type bits: 0100600 & 0777 is 0600, reading and writing for the owner
    // alone.
    QCOMPARE(info.st_mode & 0777, mode_t { 0600 });
    QCOMPARE(::lstat(QFile::encodeName(LockFolder(home->path())).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t { 0700 });
    QCOMPARE(SingleInstanceLock::RuntimeDirectory(), LockFolder(home->path()));
}

void TstSingleInstanceLock::secondLockIsRefusedUntilTheFirstGoes()
{
    // Held by pointer so that the test can end this lock at a chosen point while the others are
    // still to come.
    auto first = std::make_unique<SingleInstanceLock>(kName);
    QCOMPARE(first->Acquire().error, 0);
    {
        // Both objects live in one process, so the lock must also conflict there. A classic
        // fcntl() record lock belongs to the process and would let this second one in.
        SingleInstanceLock second(kName);
        QCOMPARE(second.Acquire().error, SingleInstanceLock::kHeldByAnother);
    }
    // Another name is another program.
    SingleInstanceLock other(QStringLiteral("SOMETHING_ELSE"));
    QCOMPARE(other.Acquire().error, 0);

    first.reset();
    SingleInstanceLock third(kName);
    QCOMPARE(third.Acquire().error, 0);
}

// Three pipes order the race: closing start lets all children go, results brings back one letter
// from each, and closing hold lets them exit. The letters are counted only after every child has
// been reaped, so a wrong count leaves no process behind.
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
        // The child drops its own copies of the write ends of start and hold; with them open, its
        // waits on those pipes would never see the end. It leaves through _exit(), so it neither
        // runs further tests nor destroys the temporary folders it shares with the parent.
        if (child == 0) {
            ::close(start[1]);
            ::close(hold[1]);
            WaitForClose(start[0]); // every copy leaves this barrier at the same moment
            SingleInstanceLock lock(kName);
            const IoResult locked = lock.Acquire();
            // 'U' stands for any other error. It adds to neither count, so nine expected refusals
            // would come out as eight.
            const char result = locked.Ok() ? 'A' : locked.error == SingleInstanceLock::kHeldByAnother ? 'H' : 'U';
            if (::write(results[1], &result, 1) != 1)
                ::_exit(2);
            // Without this wait the winner could exit and free the lock before a slow copy had
            // tried, and two copies would report 'A'.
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
        acquired += result == 'A';
        refused += result == 'H';
    }
    ::close(hold[1]);
    ::close(results[0]);
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Status 2 would mean that a child could not write its letter.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QCOMPARE(acquired, 1);
    QCOMPARE(refused, kCopies - 1);
}

// The lock must be free again as soon as its owner lets go, even while a program started from the
// owner is still running. Here that program is cat, which stays alive until its input is closed.
void TstSingleInstanceLock::childProcessesDoNotKeepTheLock()
{
    auto lock = std::make_unique<SingleInstanceLock>(kName);
    QCOMPARE(lock->Acquire().error, 0);

    // A child that outlives the lock's owner, as a program started from ours would.
    int input[2];
    int execed[2];
    // O_CLOEXEC makes a successful exec close the child's end of execed, which is how the parent
    // learns that it happened. It also closes the child's copy of input[1], so cat can see the end
    // of its input; the dup2() copy on standard input does not carry the flag and stays open.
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
    // The result is only kept here and compared last, so that a failure does not return before cat
    // has been ended and reaped.
    const IoResult result = next.Acquire();

    ::close(input[1]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // cat exits with 0 at the end of its input; 127 would mean that exec failed.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(result.error, 0);
}

// Changes the environment between two locks while HOME stays the same. "unset" and "empty" touch
// only XDG_RUNTIME_DIR. Any word not tested for, such as "set", brings back the values from init()
// and removes XDG_CACHE_HOME.
void TstSingleInstanceLock::SetRuntime(const QString& how)
{
    if (how == QLatin1String("unset")) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else if (how == QLatin1String("empty")) {
        qputenv("XDG_RUNTIME_DIR", "");
    } else if (how == QLatin1String("another folder")) {
        // The runtime and temporary folders trade places, so both variables still name existing
        // folders but differ from what the first lock saw.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp->path()));
        qputenv("TMPDIR", QFile::encodeName(runtime->path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp->path()));
    } else {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        qputenv("TMPDIR", QFile::encodeName(tmp->path()));
        qunsetenv("XDG_CACHE_HOME");
    }
}

void TstSingleInstanceLock::sameLockWhateverTheEnvironment_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("runtime folder, then none") << "set"
                                               << "unset";
    QTest::newRow("none, then a runtime folder") << "unset"
                                                 << "set";
    QTest::newRow("runtime folder, then an empty one") << "set"
                                                       << "empty";
    QTest::newRow("other runtime, temporary and cache folders") << "set"
                                                                << "another folder";
}

// The first lock is still held when the environment changes. If the lock's place depended on the
// changed variables, the second would find a free file and return 0 instead of kHeldByAnother.
void TstSingleInstanceLock::sameLockWhateverTheEnvironment()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    SetRuntime(first);
    SingleInstanceLock running(kName);
    QCOMPARE(running.Acquire().error, 0);
    SetRuntime(second);
    QCOMPARE(SingleInstanceLock::RuntimeDirectory(), LockFolder(home->path()));
    SingleInstanceLock starting(kName);
    QCOMPARE(starting.Acquire().error, SingleInstanceLock::kHeldByAnother);
    // init() and cleanup() do not handle this variable, so it is removed here for the tests that
    // follow.
    qunsetenv("XDG_CACHE_HOME");
}

void TstSingleInstanceLock::lockFolderTakenByAnotherUserRunsUnprotected_data()
{
    QTest::addColumn<QString>("folder"); // below the home folder
    QTest::addColumn<QString>("how");
    // Why the lock is not taken, and the folder that says so (below the home folder).
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("refused");
    QTest::newRow("made by another user") << ".cache/belvane"
                                          << "other owner" << EACCES << ".cache/belvane";
    QTest::newRow("open to everyone") << ".cache/belvane"
                                      << "0777" << EACCES << ".cache/belvane";
    QTest::newRow("writable by the group") << ".cache/belvane"
                                           << "0770" << EACCES << ".cache/belvane";
    QTest::newRow("a symbolic link to another folder") << ".cache/belvane"
                                                       << "symlink" << ENOTDIR << ".cache/belvane";
    QTest::newRow("a plain file") << ".cache/belvane"
                                  << "file" << ENOTDIR << ".cache/belvane";
    // In the .cache rows the fault lies one level up: belvane is never made, and the refusal must
    // name .cache.
    QTest::newRow("the cache folder open to everyone") << ".cache"
                                                       << "0777" << EACCES << ".cache";
    QTest::newRow("the cache folder made by another user") << ".cache"
                                                           << "other owner" << EACCES << ".cache";
    QTest::newRow("the cache folder a plain file") << ".cache"
                                                   << "file" << ENOTDIR << ".cache";
}

void TstSingleInstanceLock::lockFolderTakenByAnotherUserRunsUnprotected()
{
    QFETCH(QString, folder);
    QFETCH(QString, how);
    QFETCH(int, error);
    QFETCH(QString, refused);
    const QString path = home->path() + QLatin1Char('/') + folder;
    const QByteArray name = QFile::encodeName(path);
    // Makes only the parent: .cache for ".cache/belvane", and nothing new for ".cache", whose
    // parent is the home folder.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    if (how == QLatin1String("symlink")) {
        // The target is the user's own folder with mode 0700, so being a link is the only ground
        // for refusing it.
        QVERIFY(::symlink(QFile::encodeName(runtime->path()).constData(), name.constData()) == 0);
    } else if (how == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::mkdir(name.constData(), 0700) == 0);
        if (how == QLatin1String("other owner")) {
            if (geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
        } else {
            // The text is read as octal, so "0770" gives rwx for owner and group. chmod() is used
            // because the umask would cut bits from the mode given to mkdir().
            QVERIFY(::chmod(name.constData(), how.toUInt(nullptr, 8)) == 0);
        }
    }
    // Nobody else's file is used: the program runs as a first copy, without the protection.
    QCOMPARE(SingleInstanceLock::RuntimeDirectory(), QString());
    SingleInstanceLock lock(kName);
    const IoResult locked = lock.Acquire();
    QCOMPARE(locked.error, error);
    QCOMPARE(locked.path, home->path() + QLatin1Char('/') + refused);
    // No lock file was put in the runtime folder instead, nor, in the symlink row, through the
    // link that leads there.
    QVERIFY(QDir(runtime->path()).isEmpty());
}

void TstSingleInstanceLock::lockPathThatIsASymlinkIsNotFollowed()
{
    // The home folder starts empty, so the link below can be made only because this call has
    // created the lock folder.
    QVERIFY(!SingleInstanceLock::RuntimeDirectory().isEmpty());
    // This file does not exist, so opening the link with creation allowed would make it; the last
    // check shows that it was not made.
    const QString target = tmp->path() + QStringLiteral("/elsewhere");
    QVERIFY(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(LockFile(home->path())).constData()) == 0);
    SingleInstanceLock lock(kName);
    const IoResult locked = lock.Acquire();
    // ELOOP is what open() gives for a symbolic link under O_NOFOLLOW. The path reported is the
    // link, not its target.
    QCOMPARE(locked.error, ELOOP);
    QCOMPARE(locked.path, LockFile(home->path()));
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_APPLESS_MAIN(TstSingleInstanceLock)
#include "tst_singleinstancelock.moc"
