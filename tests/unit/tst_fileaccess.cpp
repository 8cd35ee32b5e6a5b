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
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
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
        AlarmEvent event = Fixtures::Weekly(7, "07:00:00 AM", message + QByteArray::number(i));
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
    void newFileTakesTheUmask_data();
    void newFileTakesTheUmask();
    void inPlaceSaveRefusesSwappedTarget_data();
    void inPlaceSaveRefusesSwappedTarget();
    void plantedLinkIsRefused();
    void rememberedFile_data();
    void rememberedFile();
    void swapLoopNeverWritesThroughTheLink();
    void aclIsKept_data();
    void aclIsKept();
};

void TstFileAccess::errorsNameTheCause()
{
    QTemporaryDir dir;
    PosixFileAccess files;
    QByteArray bytes = "untouched";
    QCOMPARE(files.ReadAll(dir.filePath("absent.txt"), bytes).error, ENOENT);
    QCOMPARE(files.ReadAll(dir.filePath("no folder/Config.txt"), bytes).error, ENOTDIR);
    QCOMPARE(files.ReadAll(dir.path(), bytes).error, kErrorIsFolder);
    QCOMPARE(bytes, QByteArray("untouched"));
    QCOMPARE(files.ReplaceWith(dir.filePath("no folder/Config.txt"), "0\r\n").error, ENOTDIR);
    QCOMPARE(files.ReplaceWith(dir.path(), "0\r\n").error, kErrorIsFolder);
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

    QCOMPARE(files.ReplaceWith(link, "new").error, 0);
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
    // The child's limit is 4096 bytes. In both rows the old size is below it, so the old bytes can
    // be written back, and the new size is above it, so the save must fail.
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
            return QByteArray::number(files.ReplaceWith(path, QByteArray(newSize, 'n')).error);
        },
        child);

    QCOMPARE(child.report, QByteArray::number(EFBIG));
    QCOMPARE(ReadFile(path), oldBytes);
    QCOMPARE(ReadFile(second), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TstFileAccess::killedSaveLeavesOldOrNewFileWhole_data()
{
    // The rows follow the steps of a save by renaming, in the order in which the folder reports
    // them.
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
        ::_exit(files.ReplaceWith(path, newFile).error);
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
    // lstat looks at a symbolic link itself and not at its target. Inode 0 marks a failure.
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

// POSIX ACLs as the kernel keeps them in an extended attribute: a version, then tag, permissions and
// id for each entry, in the order of the tags.
const char* const kAccessAcl = "system.posix_acl_access";
const char* const kDefaultAcl = "system.posix_acl_default";
constexpr quint16 kUserObj = 0x01;
constexpr quint16 kUser = 0x02;
constexpr quint16 kGroupObj = 0x04;
constexpr quint16 kMask = 0x10;
constexpr quint16 kOther = 0x20;
struct AclEntry {
    quint16 tag;
    quint16 permissions;
    quint32 id = 0xffffffffu;
};
QByteArray Acl(std::initializer_list<AclEntry> entries)
{
    QByteArray acl;
    const auto put = [&acl](auto value) { acl.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(quint32 { 2 });
    for (const AclEntry& entry : entries) {
        put(entry.tag);
        put(entry.permissions);
        put(entry.id);
    }
    return acl;
}
bool SetAclOf(const QString& path, const char* name, const QByteArray& acl)
{
    return ::setxattr(QFile::encodeName(path).constData(), name, acl.constData(), size_t(acl.size()), 0) == 0;
}
// The ACL, or "none".
QByteArray AclOf(const QString& path)
{
    char buffer[512];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kAccessAcl, buffer, sizeof buffer);
    return size < 0 ? QByteArray("none") : QByteArray(buffer, size);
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
    QCOMPARE(files.ReplaceWith(path, "new").error, 0);

    // The same inode: the owner, the group and the mode are the file's own still.
    const struct stat after = StatOf(path);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & 07777, 0660u);
    QCOMPARE(ReadFile(path), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "Config.txt" });
}

void TstFileAccess::newFileTakesTheUmask_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<bool>("defaultAcl"); // the folder's: the owner and the group may read and write
    QTest::addColumn<uint>("mode");
    QTest::newRow("umask 027") << 027u << false << 0640u;
    QTest::newRow("umask 077") << 077u << false << 0600u;
    QTest::newRow("umask 000") << 000u << false << 0666u;
    QTest::newRow("the folder's default ACL over umask 002") << 002u << true << 0660u;
}

// A new file is made as open(2) makes one: the umask, or the folder's default ACL in its place.
void TstFileAccess::newFileTakesTheUmask()
{
    QFETCH(uint, mask);
    QFETCH(bool, defaultAcl);
    QFETCH(uint, mode);
    QTemporaryDir dir;
    if (defaultAcl && !SetAclOf(dir.path(), kDefaultAcl, Acl({ { kUserObj, 6 }, { kGroupObj, 6 }, { kOther, 0 } })))
        QSKIP("the file system keeps no ACLs");
    const mode_t before = ::umask(mask);
    PosixFileAccess files;
    const int error = files.ReplaceWith(dir.filePath("New.txt"), "0\r\n").error;
    QCOMPARE(::umask(before), mode_t { mask });
    QCOMPARE(error, 0);
    QCOMPARE(StatOf(dir.filePath("New.txt")).st_mode & 07777, mode);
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
    QCOMPARE(files.ReplaceWith(path, "new").error, kErrorFileSwapped);

    QCOMPARE(ReadFile(moved), QByteArray("old"));
    QCOMPARE(ReadFile(path), QByteArray("other's"));
    QCOMPARE(QFileInfo(path).isSymLink(), asLink);
}

// Another user's link where others may write the folder: refused with the link's name, and neither the
// link nor the file it leads to is changed.
void TstFileAccess::plantedLinkIsRefused()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    const QString link = shared + "/Config.txt";
    const QString secret = dir.filePath("secret.txt");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02777), 0);
    WriteFile(secret, "secret");
    QVERIFY(QFile::link(secret, link));
    if (::lchown(QFile::encodeName(link).constData(), 65534, 65534) != 0)
        QSKIP("a link of another user takes root to make");

    PosixFileAccess files;
    FileIdentity any;
    const IoResult result = files.Replace(link, "0\r\n", any);
    QCOMPARE(result.error, kErrorForeignLink);
    QCOMPARE(FileErrorMessage(result), link + " is a link made by another user; it was left as it was.");
    QCOMPARE(ReadFile(secret), QByteArray("secret"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { "Config.txt" });
}

void TstFileAccess::rememberedFile_data()
{
    QTest::addColumn<QString>("change"); // what happens to the name between Open and Save
    QTest::addColumn<bool>("remembered"); // false: Save As, with nothing to compare
    QTest::addColumn<int>("error");
    QTest::newRow("nothing") << "" << true << 0;
    QTest::newRow("saved once before") << "saved" << true << 0;
    QTest::newRow("the user's link to it in its place") << "link" << true << 0;
    QTest::newRow("another file renamed over it") << "replaced" << true << int(kErrorFileSwapped);
    QTest::newRow("another user's open file in its place") << "theirs" << true << int(kErrorFileSwapped);
    QTest::newRow("removed") << "removed" << true << int(kErrorFileSwapped);
    QTest::newRow("another file, chosen with Save As") << "replaced" << false << 0;
}

// Save writes only while the name leads to the file that was opened (or saved) there.
void TstFileAccess::rememberedFile()
{
    QFETCH(QString, change);
    QFETCH(bool, remembered);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    const QString other = dir.filePath("other.txt");
    WriteFile(path, "opened");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    PosixFileAccess files;
    QByteArray bytes;
    FileIdentity file;
    QCOMPARE(files.ReadAll(path, bytes, &file).error, 0);
    QVERIFY(file.known);

    WriteFile(other, "other's");
    if (change == "saved") {
        QVERIFY(files.Replace(path, "first save", file).Ok());
    } else if (change == "link") {
        QVERIFY(QFile::rename(path, dir.filePath("moved.txt")));
        QVERIFY(QFile::link(dir.filePath("moved.txt"), path));
    } else if (change == "replaced" || change == "theirs") {
        if (change == "theirs") {
            QCOMPARE(::chmod(QFile::encodeName(other).constData(), 0666), 0);
            if (::chown(QFile::encodeName(other).constData(), 65534, 65534) != 0)
                QSKIP("a file of another user takes root to make");
        }
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    } else if (change == "removed") {
        QVERIFY(QFile::remove(path));
    }
    const QByteArray before = ReadFile(path);
    if (!remembered)
        file = {};

    const IoResult result = files.Replace(path, "saved", file);
    QCOMPARE(result.error, error);
    QCOMPARE(ReadFile(path), error == 0 ? QByteArray("saved") : before);
    if (error != 0)
        return;
    // The file saved is the one the next save compares with.
    const struct stat now = StatOf(QFileInfo(path).canonicalFilePath());
    QCOMPARE(file.inode, quint64(now.st_ino));
    QVERIFY(files.Replace(path, "again", file).Ok());
}

// Another member swaps the shared name with a link to the user's private file as fast as he can while
// the user saves: each save is refused or written to a file at the shared name, never through the
// link, and the list keeps the shared file's permissions.
void TstFileAccess::swapLoopNeverWritesThroughTheLink()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    const QString path = shared + "/alarms.txt";
    const QString planted = shared + "/planted";
    const QString secret = dir.filePath("important.txt");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02777), 0);
    WriteFile(secret, "important");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    WriteFile(path, "0\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    QVERIFY(QFile::link(secret, planted));
    if (::lchown(QFile::encodeName(planted).constData(), 65534, 65534) != 0)
        QSKIP("a link of another user takes root to make");
    PosixFileAccess files;
    QByteArray bytes;
    FileIdentity file;
    QCOMPARE(files.ReadAll(path, bytes, &file).error, 0);

    std::atomic<bool> done = false;
    std::atomic<int> swaps = 0;
    std::thread attacker([&] {
        const QByteArray a = QFile::encodeName(path);
        const QByteArray b = QFile::encodeName(planted);
        while (!done) {
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    int written = 0;
    int refused = 0;
    QByteArray last;
    for (int save = 0; save < 150; ++save) {
        const QByteArray content = "save " + QByteArray::number(save) + "\r\n";
        const IoResult result = files.Replace(path, content, file);
        if (result.Ok()) {
            ++written;
            last = content;
        } else {
            QVERIFY2(result.error == kErrorFileSwapped || result.error == kErrorForeignLink,
                qPrintable(FileErrorMessage(result)));
            ++refused;
        }
    }
    done = true;
    attacker.join();
    qInfo("%d swaps, %d saves written, %d refused", swaps.load(), written, refused);

    QCOMPARE(ReadFile(secret), QByteArray("important"));
    QCOMPARE(StatOf(secret).st_mode & 07777, 0600u);
    // The file the last save wrote is at one of the two names, with its bytes and the shared mode.
    bool found = !file.known || written == 0;
    for (const QString& name : { path, planted }) {
        const struct stat info = StatOf(name);
        if (!S_ISREG(info.st_mode))
            continue;
        QCOMPARE(info.st_mode & 07777, 0664u);
        if (quint64(info.st_ino) == file.inode) {
            QCOMPARE(ReadFile(name), written > 0 ? last : QByteArray("0\r\n"));
            found = true;
        }
    }
    QVERIFY(found);
}

void TstFileAccess::aclIsKept_data()
{
    QTest::addColumn<bool>("fileAcl"); // an entry that keeps nobody (65534) out
    QTest::addColumn<bool>("folderDefault"); // a default ACL on the folder, which a new file takes
    QTest::addColumn<bool>("refuseAcl"); // the new file cannot be given one
    QTest::addColumn<bool>("sameInode"); // written in place
    QTest::newRow("an entry that keeps a user out") << true << false << false << false;
    QTest::newRow("the same in a folder with a default ACL") << true << true << false << false;
    QTest::newRow("no ACL in a folder with a default ACL") << false << true << false << false;
    QTest::newRow("an ACL the new file cannot be given: in place") << true << false << true << true;
}

// A save keeps the file's access ACL, and gives the list none that the file did not have.
void TstFileAccess::aclIsKept()
{
    QFETCH(bool, fileAcl);
    QFETCH(bool, folderDefault);
    QFETCH(bool, refuseAcl);
    QFETCH(bool, sameInode);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    WriteFile(path, "old");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QByteArray acl = Acl({ { kUserObj, 6 }, { kUser, 0, 65534 }, { kGroupObj, 4 }, { kMask, 4 }, { kOther, 0 } });
    if ((fileAcl && !SetAclOf(path, kAccessAcl, acl))
        || (folderDefault
            && !SetAclOf(dir.path(), kDefaultAcl, Acl({ { kUserObj, 7 }, { kGroupObj, 7 }, { kOther, 7 } }))))
        QSKIP("the file system keeps no ACLs");
    const QByteArray before = AclOf(path);
    const ino_t inode = StatOf(path).st_ino;

    PosixFileAccess files({}, [&](int fd, const QByteArray& wanted) {
        if (refuseAcl) {
            errno = EPERM;
            return -1;
        }
        return wanted.isEmpty() ? ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA ? 0 : -1
                                : ::fsetxattr(fd, kAccessAcl, wanted.constData(), size_t(wanted.size()), 0);
    });
    QCOMPARE(files.ReplaceWith(path, "new").error, 0);

    QCOMPARE(ReadFile(path), QByteArray("new"));
    QCOMPARE(StatOf(path).st_ino == inode, sameInode);
    QCOMPARE(AclOf(path), fileAcl ? acl : QByteArray("none"));
    QCOMPARE(AclOf(path), before);
    QCOMPARE(StatOf(path).st_mode & 07777, 0640u);
}

QTEST_APPLESS_MAIN(TstFileAccess)
#include "tst_fileaccess.moc"
