// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/WatchRecordFile.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The tests compare this byte for byte after a write. It must not be empty, because an empty
// QByteArray is what they expect when a record is refused.
const QByteArray kRecord = "belvane last-watched 2\nfile 1719964800 0 1719964800 - - 5 - 0 0 0 /home/v/alarms.txt\n";

// lstat looks at the name itself, so a link reports its own bits and not its target's. A failed
// call gives 0, which equals neither 0600 nor 0700, so a missing path fails the comparison.
unsigned ModeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}
}

class TstWatchRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writtenPrivateAndReadBack_data();
    void writtenPrivateAndReadBack();
    void aLinkAtItsNameIsReplacedNeverFollowed();
    void aFailedWriteRemovesTheOldRecord();
    void readOnlyWhatPassesTheCheck_data();
    void readOnlyWhatPassesTheCheck();
    void filesAreIdentifiedAsTheyAre();

private:
    QString Folder() const { return dir->filePath(QStringLiteral("state/belvane")); }
    QString Record() const { return Folder() + QStringLiteral("/last-watched"); }
    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls this before each test function and each data row, so every row gets a directory of
// its own. The assignment destroys the previous QTemporaryDir, which removes its directory.
void TstWatchRecord::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Both variables must be set before the record is used, so that it lands in the temporary
    // directory and not in the user's real state folder. Folder() builds the same path by hand.
    qputenv("HOME", QFile::encodeName(dir->path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir->filePath(QStringLiteral("state"))));
}

void TstWatchRecord::writtenPrivateAndReadBack_data()
{
    QTest::addColumn<int>("umask");
    // The masks are octal. Mask 0 removes nothing, and 0777 removes even the owner's bits: 0600 &
    // ~0777 is 0. The modes passed at creation are therefore not enough to pass this row.
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 777") << 0777;
}

void TstWatchRecord::writtenPrivateAndReadBack()
{
    QFETCH(int, umask);
    // The umask belongs to the whole process, so it goes back before any check can return early
    // and leave it set for later rows.
    const mode_t before = ::umask(static_cast<mode_t>(umask));
    const IoResult written = WatchRecordFile::WriteNow(kRecord);
    ::umask(before);
    QVERIFY2(written.Ok(), qPrintable(FileErrorMessage(written)));
    QCOMPARE(ModeOf(Record()), 0600u);
    QCOMPARE(ModeOf(Folder()), 0700u);
    // Nothing left beside it.
    QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "last-watched" });
    WatchRecordFile record;
    QCOMPARE(record.Read(), kRecord);
    // And through the thread, as the window writes it.
    record.Write("belvane last-watched 2\n");
    // Write() leaves the work to a thread, so a read before this call could still return the first
    // record.
    record.WaitForWrites();
    QCOMPARE(record.Read(), QByteArray("belvane last-watched 2\n"));
}

void TstWatchRecord::aLinkAtItsNameIsReplacedNeverFollowed()
{
    QVERIFY(WatchRecordFile::WriteNow(kRecord).Ok());
    const QString theirs = dir->filePath(QStringLiteral("theirs.txt"));
    Fixtures::WriteFile(theirs, "not a record");
    // QFile::link() does not overwrite, so the name has to be free before the link can take it.
    QVERIFY(QFile::remove(Record()));
    QVERIFY(QFile::link(theirs, Record()));
    // A link is not read through...
    QCOMPARE(WatchRecordFile().Read(), QByteArray());
    // ...nor written through: it is replaced.
    QVERIFY(WatchRecordFile::WriteNow(kRecord).Ok());
    QVERIFY(!QFileInfo(Record()).isSymLink());
    QCOMPARE(Fixtures::ReadFile(Record()), kRecord);
    QCOMPARE(Fixtures::ReadFile(theirs), QByteArray("not a record"));
}

void TstWatchRecord::aFailedWriteRemovesTheOldRecord()
{
    QVERIFY(WatchRecordFile::WriteNow(kRecord).Ok());
    // A file-size limit below the record makes the write fail part-way, in a child of its own.
    Fixtures::ChildResult child;
    // The limit is 16 bytes and the doubled record is longer, so the write cannot finish. The
    // child reports the error number as text, and this process keeps its own limit.
    Fixtures::RunWithFileSizeLimit(
        16, [] { return QByteArray::number(WatchRecordFile::WriteNow(kRecord + kRecord).error); }, child);
    QCOMPARE(child.status, 0);
    QCOMPARE(child.report, QByteArray::number(EFBIG));
    QVERIFY(!QFileInfo::exists(Record()));
    QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TstWatchRecord::readOnlyWhatPassesTheCheck_data()
{
    // The first row is the control: without it, a Read() that returned nothing at all would pass
    // every other row.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("read");
    QTest::newRow("the record as written") << "" << true;
    QTest::newRow("the folder open to others") << "open folder" << false;
    QTest::newRow("the folder a link to another") << "linked folder" << false;
    QTest::newRow("the folder another user's") << "their folder" << false;
    QTest::newRow("the record another user's") << "their record" << false;
    QTest::newRow("a pipe in its place, read without waiting") << "pipe" << false;
    QTest::newRow("larger than any record") << "huge" << false;
}

void TstWatchRecord::readOnlyWhatPassesTheCheck()
{
    QFETCH(QString, planted);
    QFETCH(bool, read);
    // A good record is in place before anything is planted, so a refusal can only come from the
    // planted change.
    QVERIFY(WatchRecordFile::WriteNow(kRecord).Ok());
    const QByteArray folder = QFile::encodeName(Folder());
    const QByteArray record = QFile::encodeName(Record());
    constexpr uid_t kSomeoneElse = 4242;
    if (planted == QLatin1String("open folder")) {
        QCOMPARE(::chmod(folder.constData(), 0777), 0);
    } else if (planted == QLatin1String("linked folder")) {
        const QString elsewhere = dir->filePath(QStringLiteral("elsewhere"));
        // The record stays reachable through the link, so a reader that followed it would return
        // the bytes and fail the row.
        QVERIFY(QDir().rename(Folder(), elsewhere));
        QVERIFY(QFile::link(elsewhere, Folder()));
    } else if (planted == QLatin1String("their folder")) {
        if (::geteuid() != 0)
            QSKIP("making a folder another user's needs root");
        // Root can read the folder whoever owns it, so only a check of the owner gives the empty
        // result.
        QCOMPARE(::chown(folder.constData(), kSomeoneElse, kSomeoneElse), 0);
    } else if (planted == QLatin1String("their record")) {
        if (::geteuid() != 0)
            QSKIP("making a file another user's needs root");
        QCOMPARE(::chown(record.constData(), kSomeoneElse, kSomeoneElse), 0);
    } else if (planted == QLatin1String("pipe")) {
        QVERIFY(QFile::remove(Record()));
        // A plain open of a pipe for reading blocks until a writer comes, so a Read() that waited
        // would hang here.
        QCOMPARE(::mkfifo(record.constData(), 0600), 0);
    } else if (planted == QLatin1String("huge")) {
        QFile file(Record());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The size becomes 2,097,152 bytes. ReadWrite does not truncate, so the file still begins
        // with the valid record.
        QVERIFY(file.resize(qint64 { 2 } << 20));
    }
    QCOMPARE(WatchRecordFile().Read(), read ? kRecord : QByteArray());
}

void TstWatchRecord::filesAreIdentifiedAsTheyAre()
{
    const QString file = dir->filePath(QStringLiteral("alarms.txt"));
    Fixtures::WriteFile(file, "0\r\n");
    const QString link = dir->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(file, link));
    WatchRecordFile record;
    // Identify() is given the link, but the expected path, device and inode are those of the file
    // behind it: stat() and canonicalFilePath() both follow links.
    const RecordedFile identity = record.Identify(link);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    QCOMPARE(identity.path, QFile::encodeName(QFileInfo(file).canonicalFilePath()));
    QCOMPARE(identity.device, static_cast<std::uint64_t>(info.st_dev));
    QCOMPARE(identity.inode, static_cast<std::uint64_t>(info.st_ino));
    QVERIFY(identity.modifiedNs != 0);
    // A file that is not there keeps its name, unresolved.
    const RecordedFile missing = record.Identify(dir->filePath(QStringLiteral("gone.txt")));
    QCOMPARE(missing.path, QFile::encodeName(dir->filePath(QStringLiteral("gone.txt"))));
    QCOMPARE(missing.inode, std::uint64_t(0));
    QVERIFY(!record.BootId().isEmpty());
}

QTEST_GUILESS_MAIN(TstWatchRecord)
#include "tst_watchrecord.moc"
