// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/UserFolders.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Bytes(const QString& path)
{
    return QFile::encodeName(path);
}

// Uses lstat, so a link reports its own mode and not its target's. A path that cannot be examined
// gives 0, which no row expects, so a missing folder fails the comparison.
unsigned ModeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(Bytes(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}

class TstUserFolders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void madeFoldersArePrivateWhateverTheUmask_data();
    void madeFoldersArePrivateWhateverTheUmask();
    void stateFolderIsCheckedBeforeUse_data();
    void stateFolderIsCheckedBeforeUse();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString home;
};

void TstUserFolders::init()
{
    // Runs before each data row. Replacing the pointer deletes the previous row's folder tree, so
    // no row sees what another one left.
    dir = std::make_unique<QTemporaryDir>();
    home = dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(home));
    // mkdir is subject to the umask the test was started with, chmod is not.
    QCOMPARE(::chmod(Bytes(home).constData(), 0700), 0);
    qputenv("HOME", Bytes(home));
    // A value inherited from the environment would otherwise take the place of .local/state under
    // the test's home.
    qunsetenv("XDG_STATE_HOME");
}

void TstUserFolders::madeFoldersArePrivateWhateverTheUmask_data()
{
    QTest::addColumn<uint>("mask");
    QTest::newRow("umask 000") << 0000u;
    QTest::newRow("umask 022") << 0022u;
    QTest::newRow("umask 077") << 0077u;
    // A folder asked for as 0700 comes out as 0500 under this mask, and an ordinary user could not
    // make the next folder inside it.
    QTest::newRow("umask 277: no writing for the owner") << 0277u;
    QTest::newRow("umask 777") << 0777u;
}

// Every folder on the way that Belvane makes is 0700, so a fresh home gives nobody a way in.
void TstUserFolders::madeFoldersArePrivateWhateverTheUmask()
{
    QFETCH(uint, mask);
    // The umask belongs to the whole process, so it is put back before the first check, which
    // returns from the test when it fails.
    const mode_t before = ::umask(mask);
    IoResult failure;
    const int fd = UserFolders::OpenStateFolder(true, failure);
    ::umask(before);
    QVERIFY2(fd >= 0, qPrintable(IoErrorLine(failure)));
    ::close(fd);
    for (const char* folder : { ".local", ".local/state", ".local/state/belvane" })
        QCOMPARE(ModeOf(home + QLatin1Char('/') + QLatin1String(folder)), 0700u);
}

void TstUserFolders::stateFolderIsCheckedBeforeUse_data()
{
    // Either an octal mode for a folder of ours, or one of the words link, file and theirs, which
    // the test sets up in branches of their own.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("error"); // 0: opened
    QTest::addColumn<uint>("modeAfter");
    QTest::newRow("private") << "0700" << 0 << 0700u;
    // Read access for others is taken away and the folder used; write access, in the next rows, is
    // refused and the mode left as found.
    QTest::newRow("open to reading: closed") << "0755" << 0 << 0700u;
    QTest::newRow("writable by the group") << "0770" << EACCES << 0770u;
    QTest::newRow("writable by all") << "0777" << EACCES << 0777u;
    // The mode is the link's own, which Linux reports as 0777.
    QTest::newRow("a link to a folder of ours") << "link" << ENOTDIR << 0777u;
    QTest::newRow("a plain file") << "file" << ENOTDIR << 0644u;
    QTest::newRow("another user's") << "theirs" << EACCES << 0700u;
}

// An existing folder is used only when it is ours and nobody else could have put anything in it.
void TstUserFolders::stateFolderIsCheckedBeforeUse()
{
    QFETCH(QString, how);
    QFETCH(int, error);
    QFETCH(uint, modeAfter);
    const QString state = home + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/belvane");
    QVERIFY(QDir().mkpath(state));
    if (how == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("elsewhere"))));
        QCOMPARE(
            ::symlink(Bytes(dir->filePath(QStringLiteral("elsewhere"))).constData(), Bytes(folder).constData()), 0);
    } else if (how == QLatin1String("file")) {
        Fixtures::WriteFile(folder, "not a folder");
        QCOMPARE(::chmod(Bytes(folder).constData(), 0644), 0);
    } else {
        QVERIFY(QDir().mkdir(folder));
        // Base 8 turns "0755" into 0755. The word theirs is no number, so that case gets its mode
        // spelled out.
        QCOMPARE(::chmod(Bytes(folder).constData(), how == QLatin1String("theirs") ? 0700 : how.toUInt(nullptr, 8)), 0);
        if (how == QLatin1String("theirs") && ::chown(Bytes(folder).constData(), 65534, 65534) != 0)
            QSKIP("giving a folder to another user takes root");
    }

    // A folder that is already there must fare the same whether or not it may be created. The
    // second pass meets what the first left: 0755 is 0700 by then.
    for (const bool create : { false, true }) {
        IoResult failure;
        const int fd = UserFolders::OpenStateFolder(create, failure);
        QCOMPARE(fd >= 0 ? 0 : failure.error, error);
        QCOMPARE(failure.path, error == 0 ? QString() : folder);
        if (fd >= 0)
            ::close(fd);
    }
    QCOMPARE(ModeOf(folder), modeAfter);
    // A refused link must still be there, neither removed nor replaced by a real folder.
    QCOMPARE(QFileInfo(folder).isSymLink(), how == QLatin1String("link"));
}

QTEST_APPLESS_MAIN(TstUserFolders)
#include "tst_userfolders.moc"
