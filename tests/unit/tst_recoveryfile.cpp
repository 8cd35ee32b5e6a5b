// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RecoveryFile.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {
// Saves and claims are compared with these bytes as a whole, CRLF line ends included, so any
// rewriting of the text on the way shows up.
const QByteArray kAlarms = "1\r\nDaily\r\n07:30:00 AM\r\nWake up\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n";

// Gives the permission bits alone. A path that stat cannot read gives 0, so a missing file fails a
// comparison with 0600 instead of passing unnoticed. stat follows links, so a link reports the
// mode of its target.
unsigned ModeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Hidden names are listed too, since a copy beside an alarm file begins with a dot. The order is
// by character, so "unsaved-alarms-2.txt" comes before "unsaved-alarms.txt" ('-' sorts before
// '.'), and the expected lists are written in that order.
QStringList NamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}

// Each test gets an empty temporary folder and an environment that points into it, lays out files
// as an earlier run or another user would leave them, and checks the names, bytes and modes that
// RecoveryFile leaves behind. A Kept filled by Write tells later calls which copy is this run's
// own. Rows that need a second user skip themselves when the process may not give files away.
class TstRecoveryFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void folderFromTheEnvironment_data();
    void folderFromTheEnvironment();
    void takenNamesAreNeverWrittenOver();
    void secondPlaces_data();
    void secondPlaces();
    void leftOversAreClaimedOnce();
    void onlyOurOwnCopyIsClaimed_data();
    void onlyOurOwnCopyIsClaimed();
    void interruptedSavesAreClaimedOnce_data();
    void interruptedSavesAreClaimedOnce();

private:
    // Replaced before every test and row. The old folder is deleted along with its QTemporaryDir,
    // so no file passes from one row to the next.
    std::unique_ptr<QTemporaryDir> dir;
    // One object serves the whole run and init does not renew it, so the expected results must
    // follow from the disk, the environment and the arguments alone.
    RecoveryFile files;
};

// Runs before each test function and each data row. The variables must be set before a test first
// asks for the folder or writes, or the tests would work in the real home of whoever runs them.
void TstRecoveryFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    qputenv("HOME", dir->path().toLocal8Bit());
    // Only named, not made: where a test does not make it first, Write has to create the whole
    // path.
    qputenv("XDG_STATE_HOME", dir->filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir->filePath(QStringLiteral("runtime")).toLocal8Bit());
    // Made for the owner alone, because a runtime folder that others can enter is passed over, as
    // secondPlaces shows.
    QVERIFY(
        QDir().mkdir(dir->filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Runs once, before init has made the folder of any of its rows, so "TMP" stands for a path the
// test fills in later. A null QString means the variable is unset, "" that it is set but empty.
void TstRecoveryFile::folderFromTheEnvironment_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("stateHome");
    QTest::addColumn<QString>("folder");
    // The home that the user database gives for the effective user, expected wherever HOME cannot
    // be used.
    const QString own = QFile::decodeName(::getpwuid(::geteuid())->pw_dir);
    // A state home that does not exist yet is accepted as it stands, whereas a HOME that does not
    // exist, further down, gives way to the user database.
    QTest::newRow("XDG_STATE_HOME, not there yet") << "TMP"
                                                   << "/nonexistent/state"
                                                   << "/nonexistent/state/belvane";
    QTest::newRow("XDG_STATE_HOME unset") << "TMP" << QString() << "TMP/.local/state/belvane";
    QTest::newRow("empty") << "TMP"
                           << ""
                           << "TMP/.local/state/belvane";
    QTest::newRow("relative, so ignored") << "TMP"
                                          << "state"
                                          << "TMP/.local/state/belvane";
    QTest::newRow("open to others, so ignored") << "TMP"
                                                << "TMP/shared"
                                                << "TMP/.local/state/belvane";
    // From here the HOME rows leave XDG_STATE_HOME unset, so that HOME alone decides.
    QTest::newRow("HOME unset: the user database") << QString() << QString() << own + "/.local/state/belvane";
    QTest::newRow("HOME relative") << "home" << QString() << own + "/.local/state/belvane";
    QTest::newRow("HOME missing") << "/nonexistent" << QString() << own + "/.local/state/belvane";
    QTest::newRow("HOME another user's") << "TMP/theirs" << QString() << own + "/.local/state/belvane";
    QTest::newRow("XDG_STATE_HOME another user's") << "TMP"
                                                   << "TMP/theirs"
                                                   << "TMP/.local/state/belvane";
}

void TstRecoveryFile::folderFromTheEnvironment()
{
    QFETCH(QString, home);
    QFETCH(QString, stateHome);
    QFETCH(QString, folder);
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("shared"))));
    // The mode is set by a call of its own, since the umask would trim one given on creation.
    QVERIFY(::chmod(QFile::encodeName(dir->filePath(QStringLiteral("shared"))).constData(), 0777) == 0);
    // Replacing within a null string leaves it null, and the isNull tests below need that to tell
    // unset from empty.
    for (QString* text : { &home, &stateHome, &folder })
        text->replace(QStringLiteral("TMP"), dir->path());
    if (home.endsWith(QLatin1String("/theirs")) || stateHome.endsWith(QLatin1String("/theirs"))) {
        const QString theirs = dir->filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkdir(theirs));
        // Giving a folder away takes privileges, so an ordinary run ends this row here.
        if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) != 0)
            QSKIP("giving a folder to another user takes root");
    }
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", home.toLocal8Bit());
    if (stateHome.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome.toLocal8Bit());
    // Rows within one process expect different folders, so neither call may hold on to an earlier
    // answer.
    QCOMPARE(RecoveryFile::Folder(), folder);
    QCOMPARE(RecoveryFile::Path(), folder + QStringLiteral("/unsaved-alarms.txt"));
}

// A copy another run left is never replaced; this run's own copy is, and only it is removed.
void TstRecoveryFile::takenNamesAreNeverWrittenOver()
{
    const QString folder = RecoveryFile::Folder();
    // An older folder open to reading is closed; the files are the user's alone.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    // Occupies the first name, so that Write has to go on to the numbered one.
    Fixtures::WriteFile(RecoveryFile::Path(), "theirs");

    // Empty at first, so the first Write takes a new name. Once filled, it lets the second Write
    // replace that same file instead of going on to a third name.
    RecoveryFile::Kept kept;
    RecoveryFile::Outcome outcome = files.Write("0\r\n", QString(), kept);
    QCOMPARE(outcome.path, folder + QStringLiteral("/unsaved-alarms-2.txt"));
    QVERIFY(outcome.failures.isEmpty());
    outcome = files.Write(kAlarms, QString(), kept);
    QCOMPARE(outcome.path, folder + QStringLiteral("/unsaved-alarms-2.txt"));
    QCOMPARE(kept.path, outcome.path);
    QCOMPARE(Fixtures::ReadFile(outcome.path), kAlarms);
    QCOMPARE(Fixtures::ReadFile(RecoveryFile::Path()), QByteArray("theirs"));
    // Exactly two names also means that the replacement left no temporary file behind.
    QCOMPARE(NamesIn(folder), QStringList({ "unsaved-alarms-2.txt", "unsaved-alarms.txt" }));
    QCOMPARE(ModeOf(folder), 0700u);
    QCOMPARE(ModeOf(outcome.path), 0600u);

    files.Discard(kept);
    QCOMPARE(NamesIn(folder), QStringList({ "unsaved-alarms.txt" }));
    QVERIFY(kept.path.isEmpty());
}

// The places are tried in the order of the rows, and each one refused adds a failure. State
// blocked and runtime open to others make 2. Having no alarm file named adds none, so the last row
// expects 2 as well.
void TstRecoveryFile::secondPlaces_data()
{
    QTest::addColumn<bool>("stateIsAFile");
    QTest::addColumn<bool>("runtimeIsPrivate");
    QTest::addColumn<bool>("alarmFileNamed");
    QTest::addColumn<QString>("keptIn");
    QTest::addColumn<int>("failures");
    QTest::newRow("the state folder") << false << true << true << "state/belvane/unsaved-alarms.txt" << 0;
    QTest::newRow("state a file: the runtime folder")
        << true << true << true << "runtime/belvane/unsaved-alarms.txt" << 1;
    QTest::newRow("runtime folder open to others: beside the alarm file")
        << true << false << true << "alarms/.unsaved-alarms.txt" << 2;
    QTest::newRow("no place at all") << true << false << false << "" << 2;
}

void TstRecoveryFile::secondPlaces()
{
    QFETCH(bool, stateIsAFile);
    QFETCH(bool, runtimeIsPrivate);
    QFETCH(bool, alarmFileNamed);
    QFETCH(QString, keptIn);
    QFETCH(int, failures);
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("state"))));
    // A plain file in the folder's place stops root too, which permission bits would not, and
    // gives the ENOTDIR checked below.
    if (stateIsAFile)
        Fixtures::WriteFile(dir->filePath(QStringLiteral("state/belvane")), "not a folder");
    // Others may only look into a 0755 folder, yet that is enough for it to be refused.
    if (!runtimeIsPrivate)
        QVERIFY(::chmod(QFile::encodeName(dir->filePath(QStringLiteral("runtime"))).constData(), 0755) == 0);
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("alarms"))));
    // Config.txt itself is never made: the copy needs only the folder it would be in.
    const QString alarmFile = alarmFileNamed ? dir->filePath(QStringLiteral("alarms/Config.txt")) : QString();

    RecoveryFile::Kept kept;
    const RecoveryFile::Outcome outcome = files.Write(kAlarms, alarmFile, kept);
    // An empty keptIn is kept away from filePath, which would turn it into the temporary folder's
    // own path.
    QCOMPARE(outcome.path, keptIn.isEmpty() ? QString() : dir->filePath(keptIn));
    QCOMPARE(outcome.failures.size(), failures);
    // Failures stand in the order the places were tried, so the state folder's comes first.
    if (stateIsAFile) {
        QCOMPARE(outcome.failures.at(0).error, ENOTDIR);
        QCOMPARE(outcome.failures.at(0).path, dir->filePath(QStringLiteral("state/belvane")));
    }
    if (keptIn.isEmpty())
        return;
    QCOMPARE(Fixtures::ReadFile(outcome.path), kAlarms);
    QCOMPARE(ModeOf(outcome.path), 0600u);
    // The next start finds it there, as it finds it in the state folder.
    const QList<RecoveryFile::Kept> claimed = files.ClaimLeftOvers(alarmFile);
    QCOMPARE(claimed.size(), 1);
    // Claiming gives the copy a new name, so the folders are compared and not the whole paths.
    QCOMPARE(QFileInfo(claimed.at(0).path).path(), QFileInfo(outcome.path).path());
    QCOMPARE(Fixtures::ReadFile(claimed.at(0).path), kAlarms);
}

// Moved aside once, to a dated name of its own that is 0600 whatever the older copy was.
void TstRecoveryFile::leftOversAreClaimedOnce()
{
    // Not even the state folder exists here, and that has to give an empty list.
    QVERIFY(files.ClaimLeftOvers(QString()).isEmpty());
    RecoveryFile::Kept kept;
    QCOMPARE(files.Write(kAlarms, QString(), kept).path, RecoveryFile::Path());
    // Opened to others on purpose, so that the 0600 found afterwards can only come from the claim.
    QVERIFY(::chmod(QFile::encodeName(RecoveryFile::Path()).constData(), 0644) == 0);

    const QList<RecoveryFile::Kept> claimed = files.ClaimLeftOvers(QString());
    QCOMPARE(claimed.size(), 1);
    const QString first = claimed.at(0).path;
    QCOMPARE(QFileInfo(first).path(), RecoveryFile::Folder());
    QVERIFY(QFileInfo(first).fileName().startsWith(QStringLiteral("unsaved-alarms-20")));
    QCOMPARE(Fixtures::ReadFile(first), kAlarms);
    QCOMPARE(ModeOf(first), 0600u);
    // The same inode shows that the copy was renamed, not written anew.
    QCOMPARE(claimed.at(0).inode, kept.inode);
    QVERIFY(!QFileInfo::exists(RecoveryFile::Path()));
    // A claimed copy's dated name must not count as a left-over, or each start would claim it
    // again.
    QVERIFY(files.ClaimLeftOvers(QString()).isEmpty());

    // A second copy kept within the same second gets a dated name of its own.
    RecoveryFile::Kept next;
    QCOMPARE(files.Write("0\r\n", QString(), next).path, RecoveryFile::Path());
    struct stat info = {};
    QVERIFY(::stat(QFile::encodeName(first).constData(), &info) == 0);
    // Access time, then modification time. Both take the first copy's modification time, which
    // makes two copies of one second without depending on how fast the test runs.
    const struct utimbuf sameSecond = { info.st_mtime, info.st_mtime };
    QVERIFY(::utime(QFile::encodeName(RecoveryFile::Path()).constData(), &sameSecond) == 0);
    const QList<RecoveryFile::Kept> second = files.ClaimLeftOvers(QString());
    QCOMPARE(second.size(), 1);
    QVERIFY(second.at(0).path != first);
    QCOMPARE(Fixtures::ReadFile(first), kAlarms);
    QCOMPARE(Fixtures::ReadFile(second.at(0).path), QByteArray("0\r\n"));
}

void TstRecoveryFile::onlyOurOwnCopyIsClaimed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("claimed");
    QTest::newRow("our own copy") << "ours" << true;
    QTest::newRow("a hard link to the team's list") << "hard link" << false;
    QTest::newRow("a symbolic link to the team's list") << "link" << false;
    QTest::newRow("another user's file") << "theirs" << false;
}

// Beside a shared alarm file, where other members may put anything under the hidden name: only a
// file of ours with no other name is moved aside and closed, never the team's list.
void TstRecoveryFile::onlyOurOwnCopyIsClaimed()
{
    QFETCH(QString, how);
    QFETCH(bool, claimed);
    const QString folder = dir->filePath(QStringLiteral("alarms"));
    const QString list = folder + QStringLiteral("/list.txt");
    const QString copy = folder + QStringLiteral("/.unsaved-alarms.txt");
    QVERIFY(QDir().mkdir(folder));
    Fixtures::WriteFile(list, kAlarms);
    // A mode other than 0600, so that a chmod reaching the list through either kind of link would
    // show. A hard link shares the list's inode, and with it the mode.
    QVERIFY(::chmod(QFile::encodeName(list).constData(), 0664) == 0);
    if (how == QLatin1String("hard link")) {
        QVERIFY(::link(QFile::encodeName(list).constData(), QFile::encodeName(copy).constData()) == 0);
    } else if (how == QLatin1String("link")) {
        QVERIFY(QFile::link(list, copy));
    } else {
        // Serves both "ours" and "theirs"; the two differ only by the change of owner.
        Fixtures::WriteFile(copy, kAlarms);
        QVERIFY(::chmod(QFile::encodeName(copy).constData(), 0644) == 0);
        if (how == QLatin1String("theirs") && ::chown(QFile::encodeName(copy).constData(), 65534, 65534) != 0)
            QSKIP("a file of another user takes root to make");
    }

    const QList<RecoveryFile::Kept> found = files.ClaimLeftOvers(list);
    QCOMPARE(found.size(), claimed ? 1 : 0);
    QCOMPARE(ModeOf(list), 0664u);
    QCOMPARE(Fixtures::ReadFile(list), kAlarms);
    // exists follows a link while isSymLink looks at the link itself; together they tell whether
    // an entry is still there under the hidden name.
    QCOMPARE(QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(), !claimed);
    if (claimed) {
        QCOMPARE(ModeOf(found.at(0).path), 0600u);
        QCOMPARE(Fixtures::ReadFile(found.at(0).path), kAlarms);
    } else {
        QCOMPARE(NamesIn(folder), QStringList({ ".unsaved-alarms.txt", "list.txt" }));
    }
}

// The name has to be ".belvane-" and six characters: "a1B2c3" fits, "a1B2c" has five and "a1B2c3d"
// seven. The first four rows vary the name; the other four keep a fitting name and vary what
// stands under it.
void TstRecoveryFile::interruptedSavesAreClaimedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("claimed");
    QTest::newRow("a save's temporary file") << ".belvane-a1B2c3"
                                             << "file" << true;
    QTest::newRow("a name one letter short") << ".belvane-a1B2c"
                                             << "file" << false;
    QTest::newRow("a name one letter long") << ".belvane-a1B2c3d"
                                            << "file" << false;
    QTest::newRow("not hidden") << "belvane-a1B2c3"
                                << "file" << false;
    QTest::newRow("a folder of that name") << ".belvane-a1B2c3"
                                           << "folder" << false;
    QTest::newRow("a link of that name") << ".belvane-a1B2c3"
                                         << "link" << false;
    QTest::newRow("a second name of the team's list") << ".belvane-a1B2c3"
                                                      << "hard link" << false;
    QTest::newRow("another user's") << ".belvane-a1B2c3"
                                    << "theirs" << false;
}

// A save cut short beside the alarm file is moved aside once, 0600, its bytes as they were; only a
// regular file of ours named as the save names it.
void TstRecoveryFile::interruptedSavesAreClaimedOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, claimed);
    if (kind == QLatin1String("theirs") && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");

    const QString folder = dir->filePath(QStringLiteral("alarms"));
    QVERIFY(QDir().mkpath(folder));
    const QString alarmFile = folder + QStringLiteral("/list.txt");
    Fixtures::WriteFile(alarmFile, "0\r\n");
    QVERIFY(::chmod(QFile::encodeName(alarmFile).constData(), 0664) == 0);
    const QString entry = folder + '/' + name;
    const QByteArray entryName = QFile::encodeName(entry);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(entry));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(alarmFile, entry));
    } else if (kind == QLatin1String("hard link")) {
        QVERIFY(::link(QFile::encodeName(alarmFile).constData(), entryName.constData()) == 0);
    } else {
        // Rows with an unfitting name come here too, so their file differs from a claimable one in
        // its name alone.
        Fixtures::WriteFile(entry, kAlarms);
        QVERIFY(::chmod(entryName.constData(), 0644) == 0);
        if (kind == QLatin1String("theirs"))
            QVERIFY(::chown(entryName.constData(), 65534, 65534) == 0);
    }

    const QList<RecoveryFile::Kept> found = files.ClaimInterruptedSaves(alarmFile);
    QCOMPARE(found.size(), claimed ? 1 : 0);
    QCOMPARE(ModeOf(alarmFile), 0664u);
    QCOMPARE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink(), !claimed);
    if (claimed) {
        const QString moved = found.at(0).path;
        QCOMPARE(QFileInfo(moved).path(), folder);
        QVERIFY2(QFileInfo(moved).fileName().startsWith(QStringLiteral(".interrupted-save-20")), qPrintable(moved));
        QCOMPARE(Fixtures::ReadFile(moved), kAlarms);
        QCOMPARE(ModeOf(moved), 0600u);
    }
    // Holds for every row: a claimed file now has a name this search does not match, and a refused
    // entry is refused again.
    QVERIFY(files.ClaimInterruptedSaves(alarmFile).isEmpty());
}

QTEST_GUILESS_MAIN(TstRecoveryFile)
#include "tst_recoveryfile.moc"
