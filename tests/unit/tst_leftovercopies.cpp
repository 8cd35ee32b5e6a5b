// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LeftOverCopies.h"

#include "support/FakePlatform.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks what LeftOverCopies::ClaimAtStart tells the user, and which file it returns to open, when
// an earlier run left files behind. Each data row gives the kept copies, the saves cut short and
// whether a file is named. The test loads them into a fake recovery store, makes one call, and
// compares the returned path, the notices shown and the files the store was claimed for. A real
// list file in a temporary directory lends its device and inode, so a copy can be recognised as
// the named file although its path differs.
class TstLeftOverCopies : public QObject {
    Q_OBJECT
private slots:
    void claimedAtStart_data();
    void claimedAtStart();
};

void TstLeftOverCopies::claimedAtStart_data()
{
    // The copies an earlier run kept (a name "named" is the file of the command line itself), the
    // saves cut short, and whether a file is named.
    QTest::addColumn<QStringList>("leftOvers");
    QTest::addColumn<QStringList>("interrupted");
    QTest::addColumn<bool>("fileNamed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("opened");
    const QString kept = "Belvane ended last time with alarms that were not saved. They were kept in %1; File > "
                         "Open loads them.";
    const QString cut = "A save beside list.txt was cut short. What it was writing was kept in %1; File > Open "
                        "loads it.";
    QTest::newRow("nothing left, no file") << QStringList() << QStringList() << false << QString() << QString();
    QTest::newRow("nothing left") << QStringList() << QStringList() << true << QString() << "LIST";
    // With no file named the result is empty even though copies exist: they are reported, not
    // opened.
    QTest::newRow("two copies, no file named") << QStringList { "/s/a.txt", "/s/b.txt" } << QStringList() << false
                                               << kept.arg("/s/a.txt, /s/b.txt") << QString();
    QTest::newRow("a copy beside another file")
        << QStringList { "/s/a.txt" } << QStringList() << true << kept.arg("/s/a.txt") << "LIST";
    QTest::newRow("the file named is a copy: opened where it went")
        << QStringList { "/s/a.txt", "named" } << QStringList() << true << kept.arg("/s/a.txt, /s/moved.txt")
        << "/s/moved.txt";
    QTest::newRow("a save cut short") << QStringList() << QStringList { "/w/.cut.txt" } << true
                                      << cut.arg("/w/.cut.txt") << "LIST";
    QTest::newRow("both, in one notice") << QStringList { "/s/a.txt" } << QStringList { "/w/.c1.txt", "/w/.c2.txt" }
                                         << true << kept.arg("/s/a.txt") + ' ' + cut.arg("/w/.c1.txt, /w/.c2.txt")
                                         << "LIST";
}

void TstLeftOverCopies::claimedAtStart()
{
    QFETCH(QStringList, leftOvers);
    QFETCH(QStringList, interrupted);
    QFETCH(bool, fileNamed);
    QFETCH(QString, notice);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    const QString list = dir.filePath("list.txt");
    Fixtures::WriteFile(list, "0\r\n");
    struct stat named { };
    // The file must be on disk by now. Its device and inode are the identity the entry "named"
    // carries, while other copies get inode + 1 and cut saves inode + 2, so neither can be taken
    // for it.
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &named), 0);
    FakeRecoveryFiles recoveryFiles;
    // Another file's inode on the same device, as the claim would find it.
    for (const QString& path : leftOvers)
        recoveryFiles.leftOvers.push_back(path == QLatin1String("named")
                ? IRecoveryFiles::Kept { QStringLiteral("/s/moved.txt"), named.st_dev, named.st_ino }
                : IRecoveryFiles::Kept { path, named.st_dev, named.st_ino + 1 });
    for (const QString& path : interrupted)
        recoveryFiles.interruptedSaves.push_back({ path, named.st_dev, named.st_ino + 2 });
    FakeMessageBoxes messages;
    const QString file = fileNamed ? list : QString();

    const QString toOpen = LeftOverCopies::ClaimAtStart(recoveryFiles, messages, file);

    // The rows write LIST because the real path is unknown until the temporary directory exists.
    QCOMPARE(toOpen, opened == QLatin1String("LIST") ? list : opened);
    // An empty expected text means that no notice is shown, not that a blank one is.
    QCOMPARE(messages.notices, notice.isEmpty() ? QStringList() : QStringList { notice });
    // Beside the file named too, and before it is opened.
    QCOMPARE(recoveryFiles.claimedFor, QStringList({ file, file }));
}

QTEST_GUILESS_MAIN(TstLeftOverCopies)
#include "tst_leftovercopies.moc"
