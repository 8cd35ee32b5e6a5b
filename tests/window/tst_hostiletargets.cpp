// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundDecoder.h"
#include "storage/AlarmFile.h"
#include "storage/EventLog.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/TestAccess.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Access = CAlarmDlgTestAccess;
using Fixtures::ReadFile;
using Fixtures::WriteFile;

namespace {
// The uid and gid that the child takes on when the test runs as root. Files that the saving user
// must not own go to kOtherUser - 1, a third user who is neither root nor the child.
constexpr uid_t kOtherUser = 65534;

// The two lists differ in length so that a count tells which one is in the window: 1 after Open
// has loaded a target, 3 when Open refused it and left the alarms alone.
const AlarmEventArray kThree = Fixtures::Alarms({ Fixtures::Daily("06:00:00 AM", "Gym"),
    Fixtures::Daily("07:00:00 AM", "Work"), Fixtures::Daily("08:00:00 AM", "Lunch") });
const AlarmEventArray kOne = Fixtures::Alarms({ Fixtures::Daily("09:00:00 PM", "Bed") });
const QByteArray kLog = "12/24/2030 at 06:00:00 PM : Dinner";

// Each kind has a case in MakeTarget and a row in the table. A kind whose save must run without
// root's rights also has to be named in the condition that changes the user in the child.
enum class Kind {
    Fifo,
    DevZero,
    DevNull,
    Folder,
    Sparse,
    LongName,
    UnwritableFolder,
    StickyFolder,
    SharedFolder,
    HardLink,
    Private
};

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Follows symbolic links, as stat does. A path that cannot be read gives all zeros, and a zero
// mode is not a regular file for S_ISREG.
Identity IdentityOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { info.st_dev, info.st_ino, info.st_mode, info.st_nlink, info.st_uid, info.st_gid };
}

// Makes the target of a row; "" when this machine cannot.
QString MakeTarget(Kind kind, const QTemporaryDir& dir)
{
    QString plain = dir.filePath("Config.txt");
    switch (kind) {
    case Kind::Fifo:
        // Nobody opens the other end, so a plain blocking open for reading would wait for a writer
        // that never comes.
        return ::mkfifo(QFile::encodeName(plain).constData(), 0644) == 0 ? plain : QString();
    case Kind::DevZero:
        return QStringLiteral("/dev/zero");
    case Kind::DevNull:
        return QStringLiteral("/dev/null");
    case Kind::Folder:
        return QDir(dir.path()).mkdir("folder") ? dir.filePath("folder") : QString();
    case Kind::Sparse: {
        // The file starts with valid alarms and truncate then only lengthens it, so its size is
        // what sets it apart from a file that loads.
        WriteFile(plain, WriteAlarmFile(kOne));
        // Forty gigabytes that take no disk space.
        return ::truncate(QFile::encodeName(plain).constData(), off_t { 40 } << 30) == 0 ? plain : QString();
    }
    case Kind::LongName: {
        // 250 letters and ".txt" make 254 bytes, one short of the 255 that common Linux file
        // systems allow. A temporary name made by adding a few characters to this one would be too
        // long to create.
        QString path = dir.filePath(QString(250, QLatin1Char('n')) + ".txt");
        WriteFile(path, WriteAlarmFile(kOne));
        return path;
    }
    case Kind::UnwritableFolder: {
        // The save runs as another user when we are root, who may write anywhere.
        const QString folder = dir.filePath("locked");
        QString path = folder + "/Config.txt";
        QDir(dir.path()).mkdir("locked");
        // Written before the folder becomes 0555: without root, the file could not be created
        // afterwards.
        WriteFile(path, WriteAlarmFile(kOne));
        const QByteArray name = QFile::encodeName(path);
        // As root, the file is given to the user the child becomes, who can then write the file
        // but not its folder. The temporary folder is opened to 0755 below because QTemporaryDir
        // makes it for its owner alone, and that user must pass through it.
        if (::geteuid() == 0 && ::chown(name.constData(), kOtherUser, kOtherUser) != 0)
            return {};
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        return path;
    }
    case Kind::StickyFolder: {
        // Like /tmp: anyone may add files, only a file's owner may replace it. Needs a third user,
        // so only root can set it up.
        if (::geteuid() != 0)
            return {};
        const QString folder = dir.filePath("sticky");
        QString path = folder + "/Config.txt";
        QDir(dir.path()).mkdir("sticky");
        WriteFile(path, WriteAlarmFile(kOne));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder).constData(), 01777);
        const QByteArray name = QFile::encodeName(path);
        // Mode 0666 lets the child write into the file, while the sticky bit stops it from
        // renaming another file over one it does not own. Writing in place is the way left.
        if (::chown(name.constData(), kOtherUser - 1, kOtherUser - 1) != 0 || ::chmod(name.constData(), 0666) != 0)
            return {};
        return path;
    }
    case Kind::SharedFolder: {
        // A folder that a group shares: every member may write it and the file, which is another
        // member's; the save runs as a member who may not give a file to that owner. Needs root.
        if (::geteuid() != 0)
            return {};
        const QString folder = dir.filePath("shared");
        QString path = folder + "/Config.txt";
        QDir(dir.path()).mkdir("shared");
        WriteFile(path, WriteAlarmFile(kOne));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QByteArray name = QFile::encodeName(path);
        const QByteArray folderName = QFile::encodeName(folder);
        // The child enters through the group: 0770 on the folder and 0660 on the file. It could
        // rename a new file over this one, but that file would belong to kOtherUser, and only root
        // may give it back to kOtherUser - 1. Hence the owner survives only a save in place.
        if (::chown(folderName.constData(), 0, kOtherUser) != 0 || ::chmod(folderName.constData(), 0770) != 0
            || ::chown(name.constData(), kOtherUser - 1, kOtherUser) != 0 || ::chmod(name.constData(), 0660) != 0)
            return {};
        return path;
    }
    case Kind::HardLink:
        // Renaming a new file over one name would leave the old alarms under "second name" and
        // drop the link count from 2 to 1.
        WriteFile(plain, WriteAlarmFile(kOne));
        return ::link(QFile::encodeName(plain).constData(), QFile::encodeName(dir.filePath("second name")).constData())
                == 0
            ? plain
            : QString();
    case Kind::Private:
        WriteFile(plain, WriteAlarmFile(kOne));
        ::chmod(QFile::encodeName(plain).constData(), 0600);
        // The child stays root for this kind, so a file that replaces this one has to be given the
        // old owner and group. Without root, the row checks the same with the user's own file.
        if (::geteuid() == 0 && ::chown(QFile::encodeName(plain).constData(), kOtherUser, kOtherUser) != 0)
            return {};
        return plain;
    }
    return {};
}

// Puts the log in place the way a user can: typed into the viewer and kept with "Update Logs".
void TypeLog(FakePlatform& fake, CAlarmDlg& dlg, const QByteArray& log)
{
    // Queued before the click, which opens the viewer that takes this answer. The lambda holds its
    // own copy of the log.
    fake.modal.QueueDialog([log](QDialog& dialog) {
        Prompt(dialog).textEdit->setPlainText(CMyDialog::TextForEdit(log));
        return int(QDialog::Accepted);
    });
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
}

// What the user is shown by a command: its error box, or "" when there was none.
QByteArray Shown(FakePlatform& fake, const QString& path)
{
    // The table cannot know the temporary folder's name, so the path is turned back into %1:
    // "/dev/null is a device, ..." becomes "%1 is a device, ...". Two boxes would be joined by '|'
    // and so match no row.
    const QString shown = fake.messages.errors.join('|').replace(path, QStringLiteral("%1"));
    // Emptied so that the next command reports its own boxes and not these again.
    fake.messages.errors.clear();
    return shown.toUtf8();
}
}

class TstHostileTargets : public QObject {
    Q_OBJECT
private slots:
    void everyCommandOnTarget_data();
    void everyCommandOnTarget();
};

void TstHostileTargets::everyCommandOnTarget_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<int>("sound");

    const QByteArray pipe = "%1 is a pipe, not a file; it was left as it was.";
    const QByteArray device = "%1 is a device, not a file; it was left as it was.";
    const QByteArray folder = "%1 is a folder, not a file; it was left as it was.";
    // The regular targets that are small enough to read hold alarm text, so the decoder gets as
    // far as their content and finds no sound in it.
    const int notASound = kErrorNotASound;
    // open/save: the box shown, "loaded" or "saved" when none; sameFile: the save rewrote the file in
    // place (its inode stays); sound: why the player's decoder refuses it, unread unless it is a regular
    // file (the reminder then plays the tone).
    // A refusal names what the target is, for reading and writing alike.
    QTest::newRow("named pipe nobody writes: refused as a pipe, left a pipe")
        << Kind::Fifo << pipe << pipe << true << kErrorIsPipe;
    QTest::newRow("/dev/zero: refused unread as a device, left a device")
        << Kind::DevZero << device << device << true << kErrorIsDevice;
    QTest::newRow("/dev/null: refused as a device, left a device")
        << Kind::DevNull << device << device << true << kErrorIsDevice;
    QTest::newRow("folder: refused as a folder, left a folder")
        << Kind::Folder << folder << folder << true << kErrorIsFolder;
    // Open and the decoder have to read the content and refuse it for its size; a save does not
    // need the old content, so it goes through.
    QTest::newRow("40 GB sparse file: refused unread, then replaced by the save")
        << Kind::Sparse << QByteArray("%1 is too large to be an alarm file; it was not read.") << QByteArray("saved")
        << false << kErrorFileTooLarge;
    QTest::newRow("254-byte name: read and saved")
        << Kind::LongName << QByteArray("loaded") << QByteArray("saved") << false << notASound;
    QTest::newRow("writable file in a folder we may not write: saved in place")
        << Kind::UnwritableFolder << QByteArray("loaded") << QByteArray("saved") << true << notASound;
    QTest::newRow("someone else's writable file in a sticky folder: saved in place")
        << Kind::StickyFolder << QByteArray("loaded") << QByteArray("saved") << true << notASound;
    QTest::newRow("another member's file in a group's shared folder: saved in place, owner and group kept")
        << Kind::SharedFolder << QByteArray("loaded") << QByteArray("saved") << true << notASound;
    QTest::newRow("file with a second hard link: saved in place, both names see it")
        << Kind::HardLink << QByteArray("loaded") << QByteArray("saved") << true << notASound;
    QTest::newRow("mode 0600 of another owner: both kept")
        << Kind::Private << QByteArray("loaded") << QByteArray("saved") << false << notASound;
}

// The sound player, Open, Save As, Save and Save Logs As on one target, in a child process (as another
// user for the folder row when we are root); every refusal leaves the target and the alarms as they were.
void TstHostileTargets::everyCommandOnTarget()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, save);
    QFETCH(bool, sameFile);
    QFETCH(int, sound);
    QTemporaryDir dir;
    const QString path = MakeTarget(kind, dir);
    if (path.isEmpty())
        QSKIP("this machine cannot make that target (a sticky folder needs root to give a file to a third user)");
    // Taken after MakeTarget has set owners and modes, and before the child touches the target.
    const Identity before = IdentityOf(path);
    const bool regular = S_ISREG(before.mode);

    Fixtures::ChildResult child;
    // Used here for its child process: the limit is infinite, and a change of user could not be
    // undone in the test's own process.
    Fixtures::RunWithFileSizeLimit(
        RLIM_INFINITY,
        [&] {
            // The group goes first, since a process that has given up root may no longer change
            // it. If either call fails, the report is this text, which matches no row, instead of
            // a run with root's rights.
            if ((kind == Kind::UnwritableFolder || kind == Kind::StickyFolder || kind == Kind::SharedFolder)
                && ::geteuid() == 0 && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
                return QByteArray("could not become another user");
            FakePlatform fake;
            CAlarmDlg dlg(fake.Get());
            Access::setEvents(dlg, kThree);
            TypeLog(fake, dlg, kLog);
            QByteArrayList report;
            SoundDecoder decoder;
            // Asked before any save, while the target still holds what MakeTarget put there.
            report << "sound " + QByteArray::number(decoder.Open(path).error);

            fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
            fake.fileDialogs.Queue(path);
            dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
            const QByteArray opened = Shown(fake, path);
            report << (opened.isEmpty() ? QByteArray("loaded") : opened);
            report << "alarms " + QByteArray::number(Access::events(dlg).Count());

            // A successful Open left one alarm. Putting the three back gives the saves the same
            // list in every row and makes the last count 3 whether or not the target loaded.
            Access::setEvents(dlg, kThree);
            fake.fileDialogs.Queue(path);
            dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
            QByteArray shown = Shown(fake, path);
            report << (shown.isEmpty() ? QByteArray("saved") : shown);
            // No file dialog answer is queued: Save is expected to go to the path just given to
            // Save As, and to show the same refusal again if that one was refused.
            dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
            report << Shown(fake, path);
            fake.fileDialogs.Queue(path);
            dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);
            shown = Shown(fake, path);
            report << (shown.isEmpty() ? QByteArray("saved") : shown);
            report << "alarms " + QByteArray::number(Access::events(dlg).Count());

            return report.join('\n');
        },
        child);
    // Without write permission on the folder, QTemporaryDir could not delete the file in it unless
    // the test runs as root.
    if (kind == Kind::UnwritableFolder)
        ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755);

    QVERIFY(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
    const bool loads = open == "loaded";
    // For the hard link this gives the sound error, "loaded", "alarms 1", "saved", an empty line,
    // "saved", "alarms 3". The empty line is Save, whose box is reported as it is, without the
    // word "saved" when there was none.
    const QByteArrayList expected { "sound " + QByteArray::number(sound), open,
        "alarms " + QByteArray::number(loads ? kOne.Count() : kThree.Count()), save,
        save == "saved" ? QByteArray() : save, save, "alarms 3" };
    QCOMPARE(child.report, expected.join('\n'));

    const Identity after = IdentityOf(path);
    // The mode holds the file type as well as the permissions, so a pipe or device replaced by a
    // regular file fails here.
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.group, before.group);
    QCOMPARE(after.links, before.links);
    // A false sameFile leaves the inode unchecked; it does not demand a new one.
    if (sameFile)
        QCOMPARE(after.inode, before.inode);
    // Save Logs As ran last, so the log has taken the place of the alarms. Other targets are not
    // read: a pipe would block and /dev/zero never ends.
    if (regular) {
        QCOMPARE(ReadFile(path), LogFileBytes(kLog));
        if (kind == Kind::HardLink)
            QCOMPARE(ReadFile(dir.filePath("second name")), LogFileBytes(kLog));
    }
    // No temporary file is left beside the target.
    const QStringList left = QDir(QFileInfo(path).absolutePath())
                                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left)
        QVERIFY2(!name.startsWith(QLatin1String(".belvane-")), qPrintable(name));
}

QTEST_MAIN(TstHostileTargets)
#include "tst_hostiletargets.moc"
