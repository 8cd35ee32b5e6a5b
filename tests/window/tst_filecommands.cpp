// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormAlarms.h"
#include "support/FormDriver.h"
#include "support/TestAccess.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/wait.h>

using Access = CAlarmDlgTestAccess;

namespace {
// These are the bytes a save of kWakeUp must give. The first line is the number of alarms, so an
// emptied list saves as just "0\r\n", and each line ends in CR LF. They are spelled out by hand
// because a comparison with WriteAlarmFile alone would follow a change in that function without
// failing.
const QByteArray kExample = "1\r\nDaily\r\n07:30:00 AM\r\nWake up\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n";

using Fixtures::Alarms;
using Fixtures::Daily;
using Fixtures::Once;
using Fixtures::Weekly;

// What these tests type into the form: Auto Alert ticked, a kill time of 5 minutes, the form's sound kept.
AlarmEvent Typed(const AlarmEvent& alarm)
{
    return Fixtures::WithSound(Fixtures::WithKillTime(Fixtures::WithPrompt(alarm), 5), "alarm.wav");
}

// The one-alarm list whose saved form is kExample; change the two together.
const AlarmEventArray kWakeUp = Alarms({ Typed(Daily("07:30:00 AM", "Wake up")) });
// The order matters: it is the order of the list's rows and of the saved file.
const AlarmEventArray kThree = Alarms({ Typed(Weekly(0, "06:00:00 AM", "Gym")),
    Typed(Once("12/24/2030", "06:00:00 PM", "Dinner")), Typed(Weekly(8, "09:00:00 AM", "Sleep in")) });

using Fixtures::ReadFile;
using Fixtures::WriteFile;

// Reads the count from the table's model. The control must be a QTableView, since the result of
// the cast is used unchecked.
int ListRows(const CAlarmDlg& dlg)
{
    return qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST))->model()->rowCount();
}

// The alarms' dates, times and messages, as the list shows them.
QStringList Texts(const AlarmEventArray& alarms)
{
    // Builds the same form as ListTexts, so that the two can be compared directly. The dinner
    // alarm of kThree gives "12/24/2030|06:00:00 PM|Dinner". Sound and kill time are not part of
    // it; the tests check those through the saved bytes.
    QStringList texts;
    for (std::int32_t i = 0; i < alarms.Count(); ++i) {
        const AlarmEvent alarm = alarms.At(i);
        texts.push_back(QString::fromUtf8(alarm.dateText + '|' + alarm.timeText + '|' + alarm.message));
    }
    return texts;
}

// Joins the cells of each row from left to right, so a comparison with Texts also checks the order
// of the columns and of the rows.
QStringList ListTexts(CAlarmDlg& dlg)
{
    const FormDriver form(dlg);
    QStringList texts;
    for (int row = 0; row < form.Rows(); ++row)
        texts.push_back(form.Row(row).join(QLatin1Char('|')));
    return texts;
}

// Gives null when the control is not a T. Callers use the result at once, so T has to match the
// control's real class.
template <typename T> T* Get(const CAlarmDlg& dlg, int id)
{
    return qobject_cast<T*>(dlg.Control(id));
}
}

// Each test builds a FakePlatform, puts a CAlarmDlg on top of it and sends menu commands through
// OnCommand. Answers to file dialogs and questions are queued before the command that needs them,
// because the command runs to its end inside the call. The checks then read what the fake
// recorded, what the window shows and what is on disk in the test folder.
class TstFileCommands : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void saveWithNoFileAsksAndCancelWritesNothing();
    void saveAsWritesTheFileAndSaveThenWritesWithoutAsking();
    void openReplacesTheListAndLeavesTheRest();
    void openCancelledChangesNothing();
    void realFailures_data();
    void realFailures();
    void injectedFailures_data();
    void injectedFailures();
    void failedSaveKeepsThePathForTheNextSave();
    void fileReplacedSinceOpenIsLeftAlone();
    void diskFullForRealKeepsTheOldFile();
    void newResetsTheWholeProgram();

private:
    // One folder serves the whole run, so file names would clash between tests and data rows if
    // cleanup did not empty it.
    QTemporaryDir dir;
};

void TstFileCommands::cleanup()
{
    // Qt Test calls this after each test function and each data row. The dialog is a local of the
    // test and is gone by now, so a top-level widget still present was left behind by the test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // Folders need removeRecursively, since QFile::remove deletes only files. The folder made by
    // realFailures has to go too, or its mkdir would fail on the next row. QDir::System also lists
    // special files and broken links.
    for (const QFileInfo& entry :
        QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

void TstFileCommands::saveWithNoFileAsksAndCancelWritesNothing()
{
    // The fake is declared before the dialog, so it is destroyed after it and stays valid for as
    // long as the dialog may use it.
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    AddThroughForm(FormDriver(dlg), kWakeUp);
    // An empty optional stands for the user cancelling the file dialog.
    fake.fileDialogs.Queue(std::nullopt);

    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);

    QCOMPARE(fake.fileDialogs.requests.size(), 1u);
    const FileDialogRequest& request = fake.fileDialogs.requests.front();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(request.initialName, QStringLiteral("Config.txt"));
    QCOMPARE(request.filters, QStringList({ "Text files (*.txt)", "All files (*)" }));
    // Counted at the file seam, so even an attempt to write after the cancel would show here.
    QCOMPARE(fake.files.writes, 0);
    QVERIFY(fake.messages.errors.isEmpty());
    // No file was chosen, so the next Save asks again.
    fake.fileDialogs.Queue(std::nullopt);
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), 2u);
}

void TstFileCommands::saveAsWritesTheFileAndSaveThenWritesWithoutAsking()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir.filePath("Config.txt");
    const FormDriver form(dlg);
    AddThroughForm(form, kWakeUp);
    fake.fileDialogs.Queue(path);

    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    QCOMPARE(ReadFile(path), kExample);
    QCOMPARE(fake.fileDialogs.requests.back().mode, FileDialogRequest::Mode::Save);

    // Emptying the list makes the next save differ from the bytes already on disk. Without that, a
    // Save that did nothing would pass.
    form.Press(IDC_CLEAR);
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Accelerator);
    QCOMPARE(ReadFile(path), QByteArray("0\r\n"));
    // Still the single request from Save As: Save found the path on its own.
    QCOMPARE(fake.fileDialogs.requests.size(), 1u);

    const QString other = dir.filePath("Other.txt");
    AddThroughForm(form, kWakeUp);
    fake.fileDialogs.Queue(other);
    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), 2u);
    QCOMPARE(ReadFile(other), kExample);
    // The first file keeps its empty list, which shows that the second Save As wrote to the new
    // path only.
    QCOMPARE(ReadFile(path), QByteArray("0\r\n"));
    // Save now goes to the other file.
    form.Press(IDC_CLEAR);
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), 2u);
    QCOMPARE(ReadFile(other), QByteArray("0\r\n"));
    QVERIFY(fake.messages.errors.isEmpty());
}

void TstFileCommands::openReplacesTheListAndLeavesTheRest()
{
    FakePlatform fake;
    // Half a second before the alarm added below is due. Advancing by 1000 ms moves the clock from
    // 07:29:59.5 to 07:30:00.5, past 07:30:00, so the alarm rings.
    fake.SetLocalTime(2024, 7, 3, 7, 29, 59, 500);
    CAlarmDlg dlg(fake.Get());
    const FormDriver form(dlg);
    const QString path = dir.filePath("Three.txt");
    // The file is written with bare LF line ends. Open has to accept them, and the last Save of
    // this test must turn them into CR LF, which proves that the file was really rewritten.
    WriteFile(path, QByteArray(WriteAlarmFile(kThree)).replace("\r\n", "\n"));
    // The rest: a selected alarm that rings, a log entry and the log's file.
    AddThroughForm(form, Alarms({ Daily("07:30:00 AM", "Wake up") }));
    fake.Advance(1000);
    // The queued function plays the user in the log window: it types the text and accepts. It must
    // be queued before the Logs button is pressed.
    fake.modal.QueueDialog([](QDialog& dialog) {
        Prompt(dialog).textEdit->setPlainText(QStringLiteral("log"));
        return int(QDialog::Accepted);
    });
    form.Press(IDC_LOGS);
    const QString logs = dir.filePath("Logs.txt");
    fake.fileDialogs.Queue(logs);
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);
    // The index the first Open request will have. Save Logs As has already made one request, so
    // this is 1.
    const std::size_t firstOpen = fake.fileDialogs.requests.size();

    // The same file is opened twice, because a list that was added to instead of replaced would
    // show six rows after the second round.
    for (int round = 0; round < 2; ++round) {
        // The unsaved alarm goes the first time; the opened list is saved as far as the second knows.
        if (round == 0)
            fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
        QCOMPARE(ListTexts(dlg), Texts(kThree));
    }
    const FileDialogRequest& request = fake.fileDialogs.requests.at(firstOpen);
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(request.initialName, QStringLiteral("Config.txt"));
    QCOMPARE(request.filters, QStringList({ "Text files (*.txt)", "All files (*)" }));
    // The mark stays on row 0, where the alarm added through the form was, although that row now
    // holds another alarm.
    QCOMPARE(form.MarkedRows(), QList<int>({ 0 }));
    QVERIFY(form.Button(IDC_REMOVE)->isEnabled());
    // The ringing alarm is no longer in the list, yet it keeps sounding and can still be stopped:
    // what rings is kept apart from the list.
    QVERIFY(fake.players.alarm->IsPlaying());
    QVERIFY(form.Button(IDC_STOP_ALARM)->isEnabled());
    // The reminder's message shows only once it is stopped or logged.
    QCOMPARE(Access::ringingMessage(dlg), QByteArray("Wake up"));
    QCOMPARE(dlg.LogText(), QByteArray("log"));
    // Save Logs still writes to the log's file without asking.
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    // The two Opens are the only new requests, 1 + 2 = 3 in total, so Save Logs did not ask.
    QCOMPARE(fake.fileDialogs.requests.size(), firstOpen + 2);
    // One write from Save Logs As and one from Save Logs; opening the list wrote nothing.
    QCOMPARE(fake.files.writes, 2);

    // Save now writes to the opened file without asking, with CR LF line ends.
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), firstOpen + 2);
    QCOMPARE(ReadFile(path), WriteAlarmFile(kThree));
    QVERIFY(fake.messages.errors.isEmpty());
}

void TstFileCommands::openCancelledChangesNothing()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    AddThroughForm(FormDriver(dlg), kThree);
    // The list is unsaved, so Open asks about it first. Discard lets it go on to the file dialog,
    // and the cancel there must still leave the alarms in place: the answer alone does not drop
    // them.
    fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
    fake.fileDialogs.Queue(std::nullopt);

    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);

    QCOMPARE(fake.files.reads, 0);
    QCOMPARE(ListTexts(dlg), Texts(kThree));
    // Still no file: Save asks for one.
    fake.fileDialogs.Queue(std::nullopt);
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    // One request from the cancelled Open and one from this Save.
    QCOMPARE(fake.fileDialogs.requests.size(), 2u);
}

// The %1 in each message is replaced by the full path in the test. A missing file and a missing
// folder have different messages, so both have a row.
void TstFileCommands::realFailures_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("open a missing file") << ID_FILE_OPEN << "absent.txt"
                                         << "%1 was not found.";
    QTest::newRow("open in a missing folder") << ID_FILE_OPEN << "no folder/Config.txt"
                                              << "%1 contains an invalid path.";
    QTest::newRow("open a folder") << ID_FILE_OPEN << "folder"
                                   << "%1 is a folder, not a file; it was left as it was.";
    QTest::newRow("save in a missing folder") << ID_FILE_SAVEAS << "no folder/Config.txt"
                                              << "%1 contains an invalid path.";
    QTest::newRow("save over a folder") << ID_FILE_SAVEAS << "folder"
                                        << "%1 is a folder, not a file; it was left as it was.";
}

// What the machine produces for real: the message names the cause and the full path; a failed Open
// changes nothing, a failed Save keeps the alarms and the path chosen.
void TstFileCommands::realFailures()
{
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Made for each row, though only the folder rows use it. The name "no folder" is never
    // created, which is what makes its rows fail.
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString before = dir.filePath("Before.txt");
    const QString path = dir.filePath(name);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    AddThroughForm(FormDriver(dlg), kThree);
    // This first save gives the window a file to fall back on and leaves the list saved, so the
    // Open rows need no queued answer about unsaved changes.
    fake.fileDialogs.Queue(before);
    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);

    fake.fileDialogs.Queue(path);
    dlg.OnCommand(command, CommandSource::Menu);

    QCOMPARE(fake.messages.errors, QStringList { message.arg(path) });
    QCOMPARE(ListTexts(dlg), Texts(kThree));
    QCOMPARE(ReadFile(before), WriteAlarmFile(kThree));
    // Save goes, without asking, to the file kept: the earlier one after a failed Open, the chosen
    // one (failing again) after a failed Save As.
    const int writes = fake.files.writes;
    // After a failed Open this writes Before.txt and succeeds. After a failed Save As it tries the
    // bad path again, and the failed attempt counts as a write too, so the count rises by one in
    // both cases.
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), 2u);
    QCOMPARE(fake.files.writes, writes + 1);
    // An Open row keeps its one error, as the Save after it works. A Save As row gets a second,
    // equal one, so the last error is the same message either way.
    QCOMPARE(fake.messages.errors.size(), command == ID_FILE_OPEN ? 1 : 2);
    QCOMPARE(fake.messages.errors.back(), message.arg(path));
}

void TstFileCommands::injectedFailures_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    // Several error numbers share a message: EACCES and EROFS, EBUSY and ETXTBSY, EMFILE and
    // ENFILE, ENOSPC and EDQUOT. Each has its own row, since dropping one from the mapping would
    // not show in the others.
    QTest::newRow("open denied") << ID_FILE_OPEN << EACCES << "Access to %1 was denied.";
    QTest::newRow("open while another program holds it")
        << ID_FILE_OPEN << EBUSY << "A sharing violation occurred while accessing %1.";
    QTest::newRow("open with too many files open")
        << ID_FILE_OPEN << EMFILE << "%1 could not be opened because there are too many open files.";
    QTest::newRow("read fails part-way") << ID_FILE_OPEN << EIO << "An unknown error occurred while accessing %1.";
    QTest::newRow("save denied") << ID_FILE_SAVE << EACCES << "Access to %1 was denied.";
    QTest::newRow("save on a read-only disk") << ID_FILE_SAVE << EROFS << "Access to %1 was denied.";
    QTest::newRow("save while another program holds it")
        << ID_FILE_SAVE << ETXTBSY << "A sharing violation occurred while accessing %1.";
    QTest::newRow("save to a full disk") << ID_FILE_SAVE << ENOSPC << "Disk full while accessing %1.";
    QTest::newRow("save over quota") << ID_FILE_SAVE << EDQUOT << "Disk full while accessing %1.";
    QTest::newRow("save with too many files open")
        << ID_FILE_SAVE << ENFILE << "%1 could not be opened because there are too many open files.";
    // EXDEV has no message of its own and must fall through to the general one.
    QTest::newRow("save, a cause not listed")
        << ID_FILE_SAVE << EXDEV << "An unknown error occurred while accessing %1.";
}

// Causes a test machine running as root cannot produce, injected at the file seam. The file on disk
// holds three alarms; the window shows one and has that file chosen.
void TstFileCommands::injectedFailures()
{
    QFETCH(int, command);
    QFETCH(int, error);
    QFETCH(QString, message);
    const QString path = dir.filePath("Config.txt");
    WriteFile(path, WriteAlarmFile(kThree));
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    const FormDriver form(dlg);
    // Replacing the three alarms by one makes the window differ from the file, so the checks below
    // can tell which of them a failed command changed.
    form.Press(IDC_CLEAR);
    AddThroughForm(form, kWakeUp);

    if (command == ID_FILE_OPEN) {
        fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Discard);
        fake.fileDialogs.Queue(path);
        // Set only after the first Open, which would otherwise use up the failure. Open also needs
        // the Discard answer, because the list is unsaved by now; Save asks nothing.
        fake.files.failNextRead = error;
    } else {
        fake.files.failNextWrite = error;
    }
    dlg.OnCommand(command, CommandSource::Menu);

    QCOMPARE(fake.messages.errors, QStringList { message.arg(path) });
    QCOMPARE(ListTexts(dlg), Texts(kWakeUp));
    QCOMPARE(ReadFile(path), WriteAlarmFile(kThree));
    // The file stays chosen: Save writes the window's alarm there without asking.
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    // The Open at the start made one request, and the Open rows made a second. The final Save adds
    // none.
    QCOMPARE(fake.fileDialogs.requests.size(), command == ID_FILE_OPEN ? 2u : 1u);
    QCOMPARE(ReadFile(path), kExample);
}

void TstFileCommands::failedSaveKeepsThePathForTheNextSave()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir.filePath("Config.txt");
    AddThroughForm(FormDriver(dlg), kWakeUp);
    fake.fileDialogs.Queue(path);
    fake.files.failNextWrite = ENOSPC;

    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    QCOMPARE(fake.messages.errors, QStringList { QStringLiteral("Disk full while accessing %1.").arg(path) });
    // The failed save must not leave an empty or partial file behind.
    QVERIFY(!QFile::exists(path));

    // The path was kept: Save writes there without asking.
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), 1u);
    QCOMPARE(ReadFile(path), kExample);
    QCOMPARE(fake.messages.errors.size(), 1);
}

// Another file took the opened file's name: Save refuses it and says why, the list stays unsaved, and
// Save As to that name is the user's word to replace it.
void TstFileCommands::fileReplacedSinceOpenIsLeftAlone()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir.filePath("Three.txt");
    const QString theirs = dir.filePath("theirs.txt");
    WriteFile(path, WriteAlarmFile(kThree));
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    // The fourth alarm makes the list unsaved, so a refused Save has something to lose.
    AddThroughForm(FormDriver(dlg), kWakeUp);
    WriteFile(theirs, "their list");
    // The rename puts a different file under the opened name. Writing new bytes to the path could
    // leave it the same file, and QFile::rename does not overwrite an existing one, hence the
    // system call.
    QVERIFY(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()) == 0);

    const QString refusal = path
        + " was replaced by another file, or removed, since it was opened or saved; nothing "
          "was written.";
    // Has to come before the Save that logs the warning. Qt Test also fails the test if the
    // message never arrives, so this checks the logged text as well.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("The alarms were not saved: " + refusal));
    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Accelerator);
    QCOMPARE(fake.messages.errors, QStringList { refusal });
    QCOMPARE(ReadFile(path), QByteArray("their list"));
    // Still unsaved: New asks first.
    fake.messages.QueueSaveChanges(IMessageBoxes::SaveChangesAnswer::Cancel);
    dlg.OnCommand(ID_FILE_NEW, CommandSource::Menu);
    QCOMPARE(fake.messages.questions.size(), 1);

    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    // Four alarms are written: the cancelled New left the list as it was, and the refused Save
    // lost nothing.
    QCOMPARE(ReadFile(path), WriteAlarmFile(Alarms({ kThree.At(0), kThree.At(1), kThree.At(2), kWakeUp.At(0) })));
    QCOMPARE(fake.messages.errors.size(), 1);
}

// A child process saves a list larger than its file-size limit: the write fails for real.
void TstFileCommands::diskFullForRealKeepsTheOldFile()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir.filePath("Config.txt");
    AddThroughForm(FormDriver(dlg), kWakeUp);
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Menu);
    // The list must be far above the limit of 16384 bytes. The frequency, time and message lines
    // alone take at least 7 + 13 + 9 = 29 bytes per alarm, or 58,000 bytes for 2000 alarms.
    AlarmEventArray many;
    for (int i = 0; i < 2000; ++i)
        many.Append(Daily("07:30:00 AM", "Alarm " + QByteArray::number(i)));
    // Typing 2000 alarms takes too long, and opening them would choose another file for Save.
    Access::setEvents(dlg, many);

    // The limit applies to a child process, so the test itself can go on writing files. What the
    // child changes in the dialog and the fake does not reach this process, so it has to send its
    // findings back as a report.
    Fixtures::ChildResult child;
    Fixtures::RunWithFileSizeLimit(
        16384,
        [&] {
            dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
            // The path is kept: the next Save tries the same file again, without asking.
            dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
            QByteArray report = fake.messages.errors.join('\n').toUtf8();
            // After the errors come the number of rows and the number of file dialogs. The
            // expected 1 is the Save As made before the child started.
            report += '\n' + QByteArray::number(ListRows(dlg)) + '\n'
                + QByteArray::number(static_cast<qulonglong>(fake.fileDialogs.requests.size()));
            return report;
        },
        child);

    // Going over a file-size limit raises SIGXFSZ, which ends a process by default. A child killed
    // that way fails here instead of giving a confusing report.
    QVERIFY(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
    QCOMPARE(child.report,
        QStringLiteral("Disk full while accessing %1.\nDisk full while accessing %1.\n2000\n1").arg(path).toUtf8());
    QCOMPARE(ReadFile(path), kExample);
    // Config.txt must be the only file, so neither failed save may leave a temporary file next to
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

void TstFileCommands::newResetsTheWholeProgram()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir.filePath("Config.txt");
    WriteFile(path, WriteAlarmFile(kThree));
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    // New resets every member; most are reached only through long runs of the engine and the
    // preview, so they are set here directly and read back below.
    Access::RunState state;
    // The values here and below differ from those a reset gives, such as a kill time of 30 against
    // 5, so a member that New forgets shows up.
    state.ringingEvent = Fixtures::WithKill(Weekly(8, "09:00:00 AM", "Sleep in"), 30);
    state.ringingEvent.extraFlag = true;
    Access::setRunState(dlg, state);
    fake.timers.SetTimer(kSnoozeTimer, 60000);
    fake.timers.SetTimer(kAutoKillTimer, 300000);
    Access::previewPlayer(dlg);
    Get<QRadioButton>(dlg, IDC_DAILY)->click();
    for (int id : { IDC_SNOOZE_TIME, IDC_WEEKDAY, IDC_KILL_TIME })
        Get<QComboBox>(dlg, id)->setCurrentIndex(3);
    Get<QCheckBox>(dlg, IDC_AUTO_ALERT)->setChecked(true);
    Get<QCheckBox>(dlg, IDC_AUTO_KILL)->setChecked(true);
    Get<QLineEdit>(dlg, IDC_MESSAGE)->setText(QStringLiteral("half typed"));
    Get<QLineEdit>(dlg, IDC_SOUND_FILE)->setText(QStringLiteral("stale.wav"));
    for (int id : { IDC_SNOOZE, IDC_STOP_ALARM })
        Get<QPushButton>(dlg, id)->setEnabled(true);
    // Moved after the dialog was built and filled, so the date and time fields can match only if
    // New reads the clock again. 18:04:05 must show as 06:04:05 PM.
    fake.SetLocalTime(2031, 12, 25, 18, 4, 5);

    // No answer is queued, because the opened list itself has not changed: half-typed form fields
    // do not make it unsaved.
    dlg.OnCommand(ID_FILE_NEW, CommandSource::Accelerator);

    QCOMPARE(Access::frequency(dlg), 0);
    QVERIFY(Get<QRadioButton>(dlg, IDC_ONCE)->isChecked());
    QCOMPARE(Get<QLineEdit>(dlg, IDC_CLOCK_DATE)->text(), QStringLiteral("12/25/2031"));
    QCOMPARE(Get<QLineEdit>(dlg, IDC_CLOCK_TIME)->text(), QStringLiteral("06:04:05 PM"));
    QCOMPARE(Get<QLineEdit>(dlg, IDC_DATE)->text(), QStringLiteral("12/25/2031"));
    QCOMPARE(Get<QLineEdit>(dlg, IDC_TIME)->text(), QStringLiteral("06:04:05 PM"));
    for (int id : { IDC_REMOVE, IDC_SNOOZE, IDC_STOP_ALARM, IDC_UPDATE })
        QVERIFY2(!Get<QPushButton>(dlg, id)->isEnabled(), qPrintable(QString::number(id)));
    for (int id : { IDC_SNOOZE_TIME, IDC_WEEKDAY, IDC_KILL_TIME })
        QCOMPARE(Get<QComboBox>(dlg, id)->currentIndex(), 0);
    QVERIFY(!Get<QCheckBox>(dlg, IDC_AUTO_ALERT)->isChecked());
    QVERIFY(!Get<QCheckBox>(dlg, IDC_AUTO_KILL)->isChecked());
    QVERIFY(Access::alarmFilePath(dlg).isEmpty());
    QVERIFY(Access::logFilePath(dlg).isEmpty());
    QVERIFY(Get<QLineEdit>(dlg, IDC_MESSAGE)->text().isEmpty());
    QCOMPARE(Get<QLineEdit>(dlg, IDC_SOUND_FILE)->text(), QStringLiteral("alarm.wav"));
    QCOMPARE(Access::formSoundFile(dlg), QByteArray("alarm.wav"));
    QCOMPARE(Access::events(dlg).Count(), 0);
    QCOMPARE(ListRows(dlg), 0);
    QVERIFY(Access::logText(dlg).isEmpty());
    QVERIFY(Access::ringingMessage(dlg).isEmpty());

    // The expected event starts as a copy of the one set above, and only the fields changed here
    // are reset by New. The others, such as extraFlag, must keep their old values.
    AlarmEvent ringingEvent = state.ringingEvent;
    ringingEvent.message.clear();
    ringingEvent.soundFile.clear();
    ringingEvent.dateText.clear();
    ringingEvent.timeText.clear();
    ringingEvent.autoAlert = 0;
    ringingEvent.autoKill = 0;
    ringingEvent.killMinutes = 5;
    QCOMPARE(Access::ringingEvent(dlg), ringingEvent);

    QVERIFY(!Access::lastExtraFlag(dlg));
    QVERIFY(Access::previewStopped(dlg));
    QVERIFY(Access::previewReload(dlg));
    QVERIFY(!Access::previewPaused(dlg));
    QVERIFY(!Access::ringing(dlg));
    QVERIFY(!Access::snoozed(dlg));
    QVERIFY(!fake.timers.IsArmed(kSnoozeTimer));
    QVERIFY(!fake.timers.IsArmed(kAutoKillTimer));
    // Stop has to be the last call to the preview player, as a later one could start it again.
    QVERIFY(fake.players.preview->calls.endsWith(QStringLiteral("stop")));
    QCOMPARE(Access::selectedIndex(dlg), -1);
    // The one request is the Open at the start; New shows no file dialog.
    QCOMPARE(fake.fileDialogs.requests.size(), 1u);
    QVERIFY(fake.modal.dialogTitles.isEmpty());
    QVERIFY(fake.messages.errors.isEmpty());
}

// Supplies main with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstFileCommands)
#include "tst_filecommands.moc"
