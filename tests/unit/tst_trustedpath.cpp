// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/TrustedPath.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Made-up owners for followRule(), which needs no such accounts. kNobody is used on disk, as the
// owner of the foreign links in locate().
constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1001;
constexpr uid_t kNobody = 65534;

// Only the owner and mode are filled in; the other fields stay zero, so followRule() can rest on
// nothing else.
struct stat Owned(uid_t owner, mode_t mode)
{
    struct stat info { };
    info.st_uid = owner;
    info.st_mode = mode;
    return info;
}

QByteArray Bytes(const QString& path)
{
    return QFile::encodeName(path);
}

// Follows links, and gives inode 0 when the path cannot be read, which then fails to match the
// folder in locate().
struct stat StatOf(const QString& path)
{
    struct stat info { };
    if (::stat(Bytes(path).constData(), &info) != 0)
        info.st_ino = 0;
    return info;
}
}

// Tests the link rule first by itself and then at work. followRule() passes invented owners and
// modes to MayFollow(), so it needs no files and no root. locate() builds a real tree with links
// in it and checks which folder and name Locate() ends at, or which link it refuses.
class TstTrustedPath : public QObject {
    Q_OBJECT
private slots:
    void followRule_data();
    void followRule();
    void locate_data();
    void locate();
};

// The rows add up to this: a link owned by the user or by root is followed anywhere. Another's
// link is followed only if its folder belongs to the user or root and neither group nor others may
// write there. For example, 0755 & 022 is 0 and passes, while 02775 & 022 is 020 and is refused.
// The sticky bit in 01777 does not help another's link.
void TstTrustedPath::followRule_data()
{
    QTest::addColumn<uint>("linkOwner");
    QTest::addColumn<uint>("folderOwner");
    QTest::addColumn<uint>("folderMode");
    QTest::addColumn<bool>("followed");
    QTest::newRow("the user's link in a folder the group may write") << uint(kUser) << 0u << 02775u << true;
    QTest::newRow("root's link in a sticky folder") << 0u << 0u << 01777u << true;
    QTest::newRow("another's link in the user's folder") << uint(kOther) << uint(kUser) << 0755u << true;
    QTest::newRow("another's link in a folder only root writes") << uint(kOther) << 0u << 0755u << true;
    QTest::newRow("another's link in a folder the group may write") << uint(kOther) << 0u << 02775u << false;
    QTest::newRow("another's link in a sticky folder") << uint(kOther) << 0u << 01777u << false;
    QTest::newRow("another's link in his own folder") << uint(kOther) << uint(kOther) << 0755u << false;
    QTest::newRow("another's link in the user's folder open to the group")
        << uint(kOther) << uint(kUser) << 0770u << false;
    QTest::newRow("another's link in the user's folder open to all") << uint(kOther) << uint(kUser) << 0757u << false;
}

void TstTrustedPath::followRule()
{
    QFETCH(uint, linkOwner);
    QFETCH(uint, folderOwner);
    QFETCH(uint, folderMode);
    QFETCH(bool, followed);
    // The folder comes first and the link second. kUser stands in for the running user, so the
    // result is the same whoever runs the test.
    QCOMPARE(TrustedPath::MayFollow(Owned(folderOwner, S_IFDIR | folderMode), Owned(linkOwner, S_IFLNK | 0777), kUser),
        followed);
}

void TstTrustedPath::locate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("where"); // the link refused, or the folder the name was found in
    QTest::addColumn<QString>("found"); // the name there; empty for a refusal
    QTest::addColumn<bool>("exists");
    QTest::newRow("a plain name") << "shared/list.txt" << 0 << "shared"
                                  << "list.txt" << true;
    QTest::newRow("a new name") << "shared/new.txt" << 0 << "shared"
                                << "new.txt" << false;
    // A followed link at the last name moves the result: both the folder and the name are those of
    // the target.
    QTest::newRow("the user's link at the name") << "shared/mine.txt" << 0 << "private/target"
                                                 << "file.txt" << true;
    QTest::newRow("another's link at the name") << "shared/theirs.txt" << kErrorForeignLink << "shared/theirs.txt"
                                                << "" << false;
    QTest::newRow("another's link on the way") << "shared/theirs/file.txt" << kErrorForeignLink << "shared/theirs"
                                               << "" << false;
    // The same foreign owner as in the row above, but private has mode 0755, so no one in the
    // group or among others could have swapped the link.
    QTest::newRow("another's link where only root writes") << "private/theirs/file.txt" << 0 << "private/target"
                                                           << "file.txt" << true;
    // The first link is the user's and is followed; the refusal names the second one, met on the
    // way.
    QTest::newRow("the user's link to a way through another's")
        << "private/to-theirs/file.txt" << kErrorForeignLink << "shared/theirs"
        << "" << false;
    // Not an error: the result stays at the link's own folder and name, with exists false.
    QTest::newRow("the user's link that leads nowhere") << "shared/dangling.txt" << 0 << "shared"
                                                        << "dangling.txt" << false;
    QTest::newRow("a loop of links") << "shared/loop/file.txt" << ELOOP << ""
                                     << "" << false;
    QTest::newRow("a folder's name ending in a slash") << "private/target/" << int(kErrorIsFolder) << ""
                                                       << "" << false;
    QTest::newRow("a missing folder") << "private/none/file.txt" << ENOTDIR << ""
                                      << "" << false;
}

// private (the user's, 0755) holds target/file.txt; shared (0777) holds list.txt and the links.
void TstTrustedPath::locate()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, where);
    QFETCH(QString, found);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(root + "private/target"));
    QVERIFY(QDir().mkpath(root + "shared"));
    QCOMPARE(::chmod(Bytes(root + "private").constData(), 0755), 0);
    QCOMPARE(::chmod(Bytes(root + "shared").constData(), 0777), 0);
    Fixtures::WriteFile(root + "private/target/file.txt", "file");
    Fixtures::WriteFile(root + "shared/list.txt", "list");
    // Targets are relative to the folder that holds the link. Those marked theirs are given to
    // kNobody afterwards.
    const struct {
        const char* name;
        const char* target;
        bool theirs;
    } links[] = {
        { "shared/mine.txt", "../private/target/file.txt", false },
        { "shared/theirs.txt", "../private/target/file.txt", true },
        { "shared/theirs", "../private/target", true },
        { "private/theirs", "target", true },
        { "private/to-theirs", "../shared/theirs", false },
        { "shared/dangling.txt", "nowhere/file.txt", false },
        { "shared/loop", "loop", false },
    };
    bool theirsMade = true;
    for (const auto& link : links) {
        const QByteArray path = Bytes(root + QLatin1String(link.name));
        QCOMPARE(::symlink(link.target, path.constData()), 0);
        // lchown() changes the link and not its target. Without root it fails, which is noted
        // rather than treated as a test failure.
        if (link.theirs && ::lchown(path.constData(), kNobody, kNobody) != 0)
            theirsMade = false;
    }
    // Only rows whose name goes through a foreign link are skipped, "to-theirs" included; the rest
    // still run without root.
    if (!theirsMade && name.contains(QLatin1String("theirs")))
        QSKIP("a link of another user takes root to make");

    TrustedPath::Place place;
    const IoResult result = TrustedPath::Locate(Bytes(root + name), place);
    QCOMPARE(result.error, error);
    // The path is compared for a refused link only; the rows with other errors leave where empty.
    if (error == kErrorForeignLink)
        QCOMPARE(result.path, root + where);
    if (error != 0) {
        // A failed call must leave no folder descriptor behind.
        QCOMPARE(place.folder, -1);
        return;
    }
    QVERIFY(place.folder >= 0);
    struct stat folder { };
    QCOMPARE(::fstat(place.folder, &folder), 0);
    // The folder comes back as an open descriptor, so it is matched with the expected path by
    // inode number.
    QCOMPARE(folder.st_ino, StatOf(root + where).st_ino);
    QCOMPARE(place.name, Bytes(found));
    QCOMPARE(place.exists, exists);
    // place.info describes the file at the end of any links, so even the link rows must show a
    // regular file. It is checked only where something exists.
    if (exists)
        QVERIFY(S_ISREG(place.info.st_mode));
}

QTEST_APPLESS_MAIN(TstTrustedPath)
#include "tst_trustedpath.moc"
