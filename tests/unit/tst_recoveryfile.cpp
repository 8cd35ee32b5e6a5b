// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecoveryFile.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <utime.h>

class TstRecoveryFile : public QObject {
    Q_OBJECT
private slots:
    void folderFromTheEnvironment_data();
    void folderFromTheEnvironment();
    void keptCopyIsClaimedOnce();

private:
    QTemporaryDir dir;
};

void TstRecoveryFile::folderFromTheEnvironment_data()
{
    QTest::addColumn<QString>("stateHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_STATE_HOME set") << "/state"
                                        << "/state/belvane";
    QTest::newRow("unset") << QString() << "HOME/.local/state/belvane";
    QTest::newRow("empty") << ""
                           << "HOME/.local/state/belvane";
    QTest::newRow("relative, so ignored") << "state"
                                          << "HOME/.local/state/belvane";
}

void TstRecoveryFile::folderFromTheEnvironment()
{
    QFETCH(QString, stateHome);
    QFETCH(QString, folder);
    qputenv("HOME", dir.path().toLocal8Bit());
    if (stateHome.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome.toLocal8Bit());
    folder.replace(QStringLiteral("HOME"), dir.path());
    QCOMPARE(RecoveryFile::Folder(), folder);
    QCOMPARE(RecoveryFile::Path(), folder + QStringLiteral("/unsaved-alarms.txt"));
}

// Written into a folder that does not exist yet, private; the next start moves it aside once.
void TstRecoveryFile::keptCopyIsClaimedOnce()
{
    qputenv("XDG_STATE_HOME", dir.filePath("deep/state").toLocal8Bit());
    const QByteArray bytes = "1\r\nDaily\r\n07:30:00 AM\r\nWake up\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n";
    PosixFileAccess files;
    QVERIFY(RecoveryFile::ClaimLeftOver().isEmpty());

    QCOMPARE(RecoveryFile::Write(files, "0\r\n"), 0);
    QCOMPARE(RecoveryFile::Write(files, bytes), 0);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(RecoveryFile::Folder()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(Fixtures::ReadFile(RecoveryFile::Path()), bytes);

    const QString claimed = RecoveryFile::ClaimLeftOver();
    QVERIFY(!claimed.isEmpty());
    QCOMPARE(QFileInfo(claimed).path(), RecoveryFile::Folder());
    QVERIFY(QFileInfo(claimed).fileName().startsWith(QStringLiteral("unsaved-alarms-")));
    QCOMPARE(Fixtures::ReadFile(claimed), bytes);
    QVERIFY(!QFileInfo::exists(RecoveryFile::Path()));
    QVERIFY(RecoveryFile::ClaimLeftOver().isEmpty());

    // A second copy kept within the same second gets a name of its own.
    QCOMPARE(RecoveryFile::Write(files, bytes), 0);
    QVERIFY(::utime(QFile::encodeName(RecoveryFile::Path()).constData(), nullptr) == 0);
    const QString second = RecoveryFile::ClaimLeftOver();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != claimed);
    QCOMPARE(Fixtures::ReadFile(claimed), bytes);
}

QTEST_GUILESS_MAIN(TstRecoveryFile)
#include "tst_recoveryfile.moc"
