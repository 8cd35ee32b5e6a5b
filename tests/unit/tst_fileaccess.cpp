// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmTables.h"
#include "platform/files/PosixFileAccess.h"
#include "storage/AlarmFile.h"
#include "storage/FileErrors.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Fixtures::ReadFile;
using Fixtures::WriteFile;

// An alarm file of many alarms, so that writing it takes a while.
QByteArray LargeAlarmFile(int count, const QByteArray& message)
{
    AlarmEventArray events;
    events.Reserve(count);
    for (int i = 0; i < count; ++i) {
        AlarmEvent event = Fixtures::Alarm(7, "Weekdays", "07:00:00 AM", message + QByteArray::number(i));
        event.soundFile = "/usr/share/sounds/alarm.wav";
        events.Append(event);
    }
    return WriteAlarmFile(events);
}
}

class TstFileAccess : public QObject {
    Q_OBJECT
private slots:
    void errorsNameTheCause();
    void replacingKeepsModeAndFollowsLinks();
    void failedInPlaceSavePutsOldBytesBack_data();
    void failedInPlaceSavePutsOldBytesBack();
    void killedSaveLeavesOldOrNewFileWhole_data();
    void killedSaveLeavesOldOrNewFileWhole();
    void ownerThatCannotBeKeptMeansInPlace();
    void newFileTakesTheUmask();
    void inPlaceSaveRefusesSwappedTarget_data();
    void inPlaceSaveRefusesSwappedTarget();
};

void TstFileAccess::errorsNameTheCause()
{
    QTemporaryDir dir;
    PosixFileAccess files;
    QByteArray bytes = "untouched";
    QCOMPARE(files.ReadAll(dir.filePath("absent.txt"), bytes), ENOENT);
    QCOMPARE(files.ReadAll(dir.filePath("no folder/Config.txt"), bytes), ENOTDIR);
    QCOMPARE(files.ReadAll(dir.path(), bytes), kErrorIsFolder);
    QCOMPARE(bytes, QByteArray("untouched"));
    QCOMPARE(files.ReplaceWith(dir.filePath("no folder/Config.txt"), "0\r\n"), ENOTDIR);
    QCOMPARE(files.ReplaceWith(dir.path(), "0\r\n"), kErrorIsFolder);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TstFileAccess::replacingKeepsModeAndFollowsLinks()
{
    QTemporaryDir dir;
    PosixFileAccess files;
    const QString real = dir.filePath("real.txt");
    const QString link = dir.filePath("Config.txt");
    WriteFile(real, "old");
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QVERIFY(QFile::link(real, link));

    QCOMPARE(files.ReplaceWith(link, "new"), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(real), QByteArray("new"));
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0640u);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

void TstFileAccess::failedInPlaceSavePutsOldBytesBack_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::newRow("a short file, the new bytes far past the limit") << 100 << 10000;
    QTest::newRow("a file near the limit, the new bytes just past it") << 3000 << 5000;
}

// A file with a second hard link is rewritten in place; a child whose file-size limit stops the
// write gets EFBIG, and both names show the old bytes again.
void TstFileAccess::failedInPlaceSavePutsOldBytesBack()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    const QString second = dir.filePath("second name");
    const QByteArray oldBytes(oldSize, 'o');
    WriteFile(path, oldBytes);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);

    Fixtures::ChildResult child;
    Fixtures::RunWithFileSizeLimit(
        4096,
        [&] {
            PosixFileAccess files;
            return QByteArray::number(files.ReplaceWith(path, QByteArray(newSize, 'n')));
        },
        child);

    QCOMPARE(child.report, QByteArray::number(EFBIG));
    QCOMPARE(ReadFile(path), oldBytes);
    QCOMPARE(ReadFile(second), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TstFileAccess::killedSaveLeavesOldOrNewFileWhole_data()
{
    QTest::addColumn<unsigned>("killAt");
    QTest::newRow("new file created") << unsigned { IN_CREATE };
    QTest::newRow("new file written to") << unsigned { IN_MODIFY };
    QTest::newRow("new file closed") << unsigned { IN_CLOSE_WRITE };
    QTest::newRow("renamed over the old") << unsigned { IN_MOVED_TO };
}

// A child saves a large list and is killed with SIGKILL the moment the folder shows the given step.
void TstFileAccess::killedSaveLeavesOldOrNewFileWhole()
{
    QFETCH(unsigned, killAt);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    const QByteArray oldFile = LargeAlarmFile(100000, "old ");
    const QByteArray newFile = LargeAlarmFile(120000, "new ");
    WriteFile(path, oldFile);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), killAt) >= 0);

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        PosixFileAccess files;
        ::_exit(files.ReplaceWith(path, newFile));
    }

    bool seen = false;
    alignas(inotify_event) char buffer[4096];
    while (!seen) {
        pollfd ready { watch, POLLIN, 0 };
        if (::poll(&ready, 1, 20000) <= 0)
            break;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            seen = seen || (event->mask & killAt) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(watch);
    QVERIFY2(seen, "the save never reached that step");

    const QByteArray left = ReadFile(path);
    QVERIFY2(left == oldFile || left == newFile,
        qPrintable(QStringLiteral("a file of %1 bytes, neither old nor new").arg(left.size())));
}

namespace {
struct stat StatOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}

// As in a group-writable shared folder, where the file is another member's: we may write it, but
// not give a file of ours to its owner.
int RefuseOwner(int /*fd*/, uid_t /*owner*/, gid_t /*group*/)
{
    errno = EPERM;
    return -1;
}
}

void TstFileAccess::ownerThatCannotBeKeptMeansInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    WriteFile(path, QByteArray(5000, 'o'));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0660), 0);
    const struct stat before = StatOf(path);

    PosixFileAccess files(RefuseOwner);
    QCOMPARE(files.ReplaceWith(path, "new"), 0);

    // The same inode: the owner, the group and the mode are the file's own still.
    const struct stat after = StatOf(path);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & 07777, 0660u);
    QCOMPARE(ReadFile(path), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "Config.txt" });
}

void TstFileAccess::newFileTakesTheUmask()
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(027);
    PosixFileAccess files;
    const int error = files.ReplaceWith(dir.filePath("New.txt"), "0\r\n");
    QCOMPARE(::umask(mask), mode_t { 027 });
    QCOMPARE(error, 0);
    QCOMPARE(StatOf(dir.filePath("New.txt")).st_mode & 07777, 0640u);
}

void TstFileAccess::inPlaceSaveRefusesSwappedTarget_data()
{
    QTest::addColumn<bool>("asLink");
    QTest::newRow("a symbolic link to another file") << true;
    QTest::newRow("another file renamed over it") << false;
}

// Another user swaps the name between the checks and the write, when the save has just found that
// it must write in place: what takes the name's place is left as it was, and so is the file checked.
void TstFileAccess::inPlaceSaveRefusesSwappedTarget()
{
    QFETCH(bool, asLink);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    const QString moved = dir.filePath("moved.txt");
    const QString other = dir.filePath("other.txt");
    WriteFile(path, "old");
    WriteFile(other, "other's");

    PosixFileAccess files([&](int, uid_t, gid_t) {
        QFile::rename(path, moved);
        if (asLink)
            QFile::link(other, path);
        else
            QFile::rename(other, path);
        errno = EPERM;
        return -1;
    });
    QCOMPARE(files.ReplaceWith(path, "new"), kErrorFileSwapped);

    QCOMPARE(ReadFile(moved), QByteArray("old"));
    QCOMPARE(ReadFile(path), QByteArray("other's"));
    QCOMPARE(QFileInfo(path).isSymLink(), asLink);
}

QTEST_APPLESS_MAIN(TstFileAccess)
#include "tst_fileaccess.moc"
