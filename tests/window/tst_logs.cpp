// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/EventLog.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/wait.h>

namespace {
// A reminder rings: its sound plays and Stop Alarm is offered.
bool Ringing(const FakePlatform& fake, CAlarmDlg& dlg)
{
    // The player pointer is tested before it is used, so a fake that holds no alarm player gives
    // false instead of a crash. A sounding player alone is not enough: Stop Alarm has to be
    // enabled as well.
    return fake.players.alarm && fake.players.alarm->IsPlaying() && dlg.Control(IDC_STOP_ALARM)->isEnabled();
}

// The viewer's answer: optionally replace its text as a user would, then press a button.
FakeModalRunner::DialogAnswer Viewer(int result, const std::optional<QByteArray>& typed = std::nullopt)
{
    // Both values are captured by copy because the answer is queued and runs later, when the
    // caller's arguments may already be gone.
    return [result, typed](QDialog& dialog) {
        CMyDialog& viewer = Prompt(dialog);
        // No value leaves the viewer's text untouched, while an empty byte array is a value and
        // clears it. The row that empties the log depends on this difference.
        if (typed)
            viewer.textEdit->setPlainText(CMyDialog::TextForEdit(*typed));
        return result;
    };
}

// Puts a log in place the way a user can: typed into the viewer and kept with "Update Logs".
void SetLog(FakePlatform& fake, CAlarmDlg& dlg, const QByteArray& log)
{
    // The answer has to be queued before the click, because the click runs the dialog to its end
    // and the log is read straight after it.
    fake.modal.QueueDialog(Viewer(QDialog::Accepted, log));
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    // Pass line breaks as CR LF here. A bare LF comes back from the viewer as CR LF, so the
    // comparison would fail. A failure leaves just this helper; the calling test goes on.
    QCOMPARE(dlg.LogText(), log);
}

// Looks the action up by the command id kept in its data, so the result does not depend on
// captions. Callers use the pointer unchecked, so a command that is not in the first menu crashes
// the test.
QAction* FileMenuCommand(CAlarmDlg& dlg, int command)
{
    QMenu* file = dlg.MenuBar()->actions().front()->menu();
    // QMenu sends this signal just before it opens. Sending it by hand lets whatever listens
    // refresh the items before their state is read, without putting a popup on the screen.
    emit file->aboutToShow();
    for (QAction* action : file->actions())
        if (action->data().toInt() == command)
            return action;
    return nullptr;
}

using Fixtures::ReadFile;
}

// Each test builds its own fake platform and window as locals and shares nothing but the temporary
// folder. The fake is declared before the window, so the window is destroyed first.
class TstLogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and for a data-driven one
    // around each of its rows, so rows cannot see each other's files.
    void init();
    void cleanup();

    void viewerOpensFromButtonAndTray_data();
    void viewerOpensFromButtonAndTray();
    void viewerAnswers_data();
    void viewerAnswers();
    void endedReminderShowsInTheViewer();
    void entryMadeWhileViewingSurvivesUpdate();
    void latin1AndLoneCrSurvivePromptViewerAndSave();
    void saveCommandsUnavailableWhileEmpty();
    void saveLogsAsWritesCrLfAndRemembersThePath();
    void saveLogsWithoutAPathAsksFirst();
    void saveFailures_data();
    void saveFailures();
    void writePastTheFileSizeLimitIsDiskFull();

private:
    // Holds the folder the save tests write into. It lives until the next init() replaces it or
    // the test object goes.
    std::unique_ptr<QTemporaryDir> dir;
};

void TstLogs::init()
{
    // Assigning a new folder destroys the previous one, which removes its files from disk, so a
    // Logs.txt from an earlier row cannot satisfy a later check.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TstLogs::cleanup()
{
    // The windows are locals of the test functions and are gone by now, even when a failed check
    // returned early. A widget still listed here has outlived its owner.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstLogs::viewerOpensFromButtonAndTray_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("Logs button 1030") << false;
    QTest::newRow("tray command 148") << true;
}

void TstLogs::viewerOpensFromButtonAndTray()
{
    QFETCH(bool, fromTray);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    // The blank line between the entries shows whether the viewer receives the log's bytes as they
    // are, CR LF included.
    SetLog(fake, dlg, "A\r\n\r\nB");
    QByteArray shown;
    QString ok;
    QString cancel;
    // The lambda just collects values, and the checks follow after the dialog. QCOMPARE leaves
    // with a plain return on failure, which does not compile in a lambda that returns int.
    fake.modal.QueueDialog([&](QDialog& dialog) {
        CMyDialog& viewer = Prompt(dialog);
        shown = viewer.text;
        ok = viewer.okButton->text();
        cancel = viewer.cancelButton->text();
        return int(QDialog::Rejected);
    });
    if (fromTray)
        dlg.OnCommand(ID_TRAY_VIEWLOGS, CommandSource::Menu);
    else
        qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    // SetLog() has already opened the viewer once, so the title of this opening is the last one in
    // the list.
    QCOMPARE(fake.modal.dialogTitles.back(), QStringLiteral("Alert Logs"));
    QCOMPARE(shown, QByteArray("A\r\n\r\nB"));
    QCOMPARE(ok, QStringLiteral("Update Logs"));
    QCOMPARE(cancel, QStringLiteral("Close Logs"));
    QVERIFY(fake.modal.AllAnswersUsed());
}

void TstLogs::viewerAnswers_data()
{
    // The edit column is needed beside typed because an empty typed text has two meanings:
    // emptying the log in one row, no edit in another.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("after");
    // Has to stay the same text that viewerAnswers() puts into the log, since two rows expect it
    // back unchanged.
    const QByteArray log("04/27/2003 at 07:05:00 PM : A\r\n\r\n04/27/2003 at 07:06:00 PM : B");
    QTest::newRow("Update Logs after an edit replaces the log")
        << int(QDialog::Accepted) << true << QByteArray("kept only this") << QByteArray("kept only this");
    QTest::newRow("Close Logs after an edit keeps the log")
        << int(QDialog::Rejected) << true << QByteArray("kept only this") << log;
    QTest::newRow("Update Logs without an edit gives the log back byte for byte")
        << int(QDialog::Accepted) << false << QByteArray() << log;
    QTest::newRow("an edit's line breaks come back as CR LF")
        << int(QDialog::Accepted) << true << QByteArray("one\ntwo") << QByteArray("one\r\ntwo");
    QTest::newRow("Update Logs after emptying empties the log")
        << int(QDialog::Accepted) << true << QByteArray() << QByteArray();
}

void TstLogs::viewerAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, edit);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, after);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    SetLog(fake, dlg, "04/27/2003 at 07:05:00 PM : A\r\n\r\n04/27/2003 at 07:06:00 PM : B");
    // Calling Viewer() without a text leaves the editor alone, so Update Logs then hands back what
    // was loaded and not a retyped copy of it.
    fake.modal.QueueDialog(edit ? Viewer(answer, typed) : Viewer(answer));
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    QCOMPARE(dlg.LogText(), after);
    // Both save commands follow the log's content: of the five rows, just the one that empties the
    // log expects them greyed.
    QCOMPARE(FileMenuCommand(dlg, ID_FILE_SAVELOGS)->isEnabled(), !after.isEmpty());
    QCOMPARE(FileMenuCommand(dlg, ID_FILE_SAVELOGSAS)->isEnabled(), !after.isEmpty());
}

void TstLogs::endedReminderShowsInTheViewer()
{
    FakePlatform fake;
    // Half a second before the alarm. 12:05:10 AM is 00:05:10 on the 24-hour clock, so advancing
    // 1000 ms from 00:05:09.500 reaches 00:05:10.500 and the alarm is due.
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    OpenAlarms(dlg, fake, Fixtures::Alarms({ Fixtures::Daily("12:05:10 AM", "Take the pills") }));
    fake.Advance(1000);
    QVERIFY(Ringing(fake, dlg));
    fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); }); // "End Reminder"
    // Stop Alarm opens the reminder's prompt, which takes the answer queued above. The viewer's
    // answer is queued after this click, so the two cannot be mixed up.
    qobject_cast<QPushButton*>(dlg.Control(IDC_STOP_ALARM))->click();
    QByteArray shown;
    fake.modal.QueueDialog([&](QDialog& dialog) {
        shown = Prompt(dialog).text;
        return int(QDialog::Rejected);
    });
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    // The clock stands at 00:05:10.500 when the reminder ends, and the entry shows whole seconds
    // in 12-hour form. A first entry has no blank line in front of it.
    QCOMPARE(shown, QByteArray("07/03/2024 at 12:05:10 AM : Take the pills"));
}

// Types at the end of the prompt's text as a user would, then answers with the given button.
FakeModalRunner::DialogAnswer TypeAtEnd(const QString& typed, int result, QStringList* shown = nullptr)
{
    // The copy capture also copies the shown pointer, so the list it points to must still exist
    // when the dialog runs.
    return [=](QDialog& dialog) {
        CMyDialog& prompt = Prompt(dialog);
        prompt.show();
        // Read before typing, so the list holds the text as the prompt presented it. A line break
        // in the editor would split it into more than one string.
        if (shown)
            *shown = prompt.textEdit->toPlainText().split(QLatin1Char('\n'));
        // Keys go in at the cursor. Moving it to the end also drops a selection, so typing adds to
        // the text and replaces none of it.
        prompt.textEdit->moveCursor(QTextCursor::End);
        QTest::keyClicks(prompt.textEdit, typed);
        return result;
    };
}

// A message in Latin-1 with a lone CR, read from an alarm file, edited in the prompt, logged, edited
// in the viewer and saved: every byte the user did not touch comes back as it was.
void TstLogs::latin1AndLoneCrSurvivePromptViewerAndSave()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    const QString list = dir->filePath(QStringLiteral("Config.txt"));
    // A hex escape swallows every hex digit after it. Here e9 is followed by a backslash and e8 by
    // the letter m, so each stays a single byte. Keep that in mind when changing the message.
    Fixtures::WriteFile(
        list, "1\r\nDaily\r\n12:05:10 AM\r\nCaf\xe9\rcr\xe8me\r\nbell.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n");
    fake.fileDialogs.Queue(list);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);

    QStringList shown;
    // The prompt opens by itself while the clock advances, so its answer has to be queued first.
    // The added " ok" becomes part of the message that is reminded again later.
    fake.modal.QueueDialog(TypeAtEnd(QStringLiteral(" ok"), int(QDialog::Accepted), &shown)); // "Remind Later"
    fake.Advance(1000);
    // Each of the three special bytes appears as the code point 0xF700 plus its value: E9 as
    // U+F7E9, the CR 0D as U+F70D, E8 as U+F7E8. The lone CR is therefore no line break, and the
    // list has one string.
    QCOMPARE(shown, QStringList { QStringLiteral(u"Caf\uf7e9\uf70dcr\uf7e8me") });
    fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); }); // "End Reminder"
    // One minute takes the clock from 00:05:10.500 to 00:06:10.500. The postponed reminder comes
    // back within it and is ended, which writes the log entry.
    fake.Advance(60000);
    QVERIFY(!qobject_cast<QPushButton*>(dlg.Control(IDC_STOP_ALARM))->isEnabled());
    fake.modal.QueueDialog(TypeAtEnd(QStringLiteral("!"), int(QDialog::Accepted))); // "Update Logs"
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    const QString saved = dir->filePath(QStringLiteral("Logs.txt"));
    fake.fileDialogs.Queue(saved);
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);

    // Read as raw bytes, because decoding would hide a changed E9, CR or E8. The expected ending
    // "ok!" joins the prompt's edit and the viewer's.
    const QByteArray file = ReadFile(saved);
    // The entry's time is the engine's business; the message's bytes are what this is about.
    QVERIFY2(file.startsWith("07/03/2024 at 12:06:") && file.endsWith(" AM : Caf\xe9\rcr\xe8me ok!"), file.constData());
    QVERIFY(fake.messages.errors.isEmpty());
}

void TstLogs::entryMadeWhileViewingSurvivesUpdate()
{
    FakePlatform fake;
    fake.SetLocalTime(2024, 7, 3, 0, 5, 9, 500);
    CAlarmDlg dlg(fake.Get());
    SetLog(fake, dlg, "old entry");
    OpenAlarms(dlg, fake, Fixtures::Alarms({ Fixtures::WithKill(Fixtures::Daily("12:05:10 AM", "Stretch"), 1) }));
    fake.Advance(1000);
    QVERIFY(Ringing(fake, dlg));
    QByteArray logMeanwhile;
    // The edit is made first and the clock moved afterwards, both inside the open dialog, so the
    // new entry reaches the log while the viewer holds an older text.
    fake.modal.QueueDialog([&](QDialog& dialog) {
        Prompt(dialog).textEdit->setPlainText(QStringLiteral("old entry, read"));
        // The clock and the auto-kill go on while the viewer is open: the reminder ends and is logged.
        fake.Advance(61000);
        // Taken before the dialog closes: it shows that the entry went into the log at once and
        // did not wait for the viewer's answer.
        logMeanwhile = dlg.LogText();
        return int(QDialog::Accepted);
    });
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    QVERIFY(!Ringing(fake, dlg));
    // Entries are separated by a blank line, which is CR LF twice. The clock goes from
    // 00:05:10.500 to 00:06:11.500, so the auto-kill's entry carries 12:06 and not the alarm's own
    // 12:05.
    QVERIFY2(logMeanwhile.startsWith("old entry\r\n\r\n07/03/2024 at 12:06:"), logMeanwhile.constData());
    QVERIFY(logMeanwhile.endsWith(" AM : Stretch"));
    // The edit replaces just the part the viewer was opened with. Dropping the 9 characters of
    // "old entry" from the log leaves the separator and the new entry, which must follow the
    // edited text.
    QCOMPARE(dlg.LogText(), "old entry, read" + logMeanwhile.mid(int(qstrlen("old entry"))));
}

void TstLogs::saveCommandsUnavailableWhileEmpty()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    QVERIFY(!FileMenuCommand(dlg, ID_FILE_SAVELOGS)->isEnabled());
    QVERIFY(!FileMenuCommand(dlg, ID_FILE_SAVELOGSAS)->isEnabled());
    // Neither the commands nor their accelerators open a dialog: an unanswered one would fail here.
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Accelerator);
    // The keys go to the message edit, so this covers the path from a focused control to the
    // accelerators, which the direct OnCommand() calls skip.
    QTest::keyClick(dlg.Control(IDC_MESSAGE), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(dlg.Control(IDC_MESSAGE), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(fake.fileDialogs.requests.empty());
    // The viewer is there with an empty log too.
    fake.modal.QueueDialog(Viewer(QDialog::Rejected));
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();
    // One title in the whole list also proves that the four dropped commands opened no dialog
    // before the viewer.
    QCOMPARE(fake.modal.dialogTitles, QStringList { "Alert Logs" });

    SetLog(fake, dlg, "A");
    QVERIFY(FileMenuCommand(dlg, ID_FILE_SAVELOGS)->isEnabled());
    // An empty answer stands for a cancelled file dialog. The request is still recorded, which is
    // enough to show that the shortcut now works.
    fake.fileDialogs.Queue(std::nullopt);
    QTest::keyClick(dlg.Control(IDC_MESSAGE), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
}

void TstLogs::saveLogsAsWritesCrLfAndRemembersThePath()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    SetLog(fake, dlg, "A\r\n\r\nB\r\nline\r\nend");
    const QString path = dir->filePath(QStringLiteral("Logs.txt"));
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
    const FileDialogRequest& request = fake.fileDialogs.requests.front();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(request.initialName, QStringLiteral("Logs.txt"));
    // The inner parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(request.filters, (QStringList { "Text files (*.txt)", "All files (*)" }));
    QCOMPARE(ReadFile(path), QByteArray("A\r\n\r\nB\r\nline\r\nend"));

    // From now on Save Logs writes there without asking, replacing what the file held.
    SetLog(fake, dlg, "C");
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Accelerator);
    // The count is still one, so the second save asked for no name. The new log is shorter than
    // the first, so bytes left over from the old content would show in the file.
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
    QCOMPARE(ReadFile(path), QByteArray("C"));
    QVERIFY(fake.messages.errors.isEmpty());
}

void TstLogs::saveLogsWithoutAPathAsksFirst()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    SetLog(fake, dlg, "A");
    fake.fileDialogs.Queue(std::nullopt);
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
    QCOMPARE(fake.fileDialogs.requests.front().initialName, QStringLiteral("Logs.txt"));
    // Cancelling must stop before the file is touched, so not even an attempt at writing is
    // counted.
    QCOMPARE(fake.files.writes, 0);

    // Nothing was remembered: the next Save Logs asks again.
    const QString path = dir->filePath(QStringLiteral("Logs.txt"));
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    QCOMPARE(ReadFile(path), QByteArray("A"));
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    // Three Save Logs commands give two requests and two writes: the first was cancelled, the
    // second asked and wrote, the third wrote to the remembered path.
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(2));
    QCOMPARE(fake.files.writes, 2);
}

void TstLogs::saveFailures_data()
{
    // An injected value of 0 means that the file system itself has to refuse the save. The %1 in a
    // message is replaced by the full path in saveFailures().
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("injected");
    QTest::addColumn<QString>("message");
    // Tests run as root, so permissions stop nothing; those causes are injected at the file seam.
    QTest::newRow("missing folder, for real") << "no-such-folder/Logs.txt" << 0 << "%1 contains an invalid path.";
    QTest::newRow("a folder in the way, for real")
        << "folder" << 0 << "%1 is a folder, not a file; it was left as it was.";
    QTest::newRow("disk full") << "Logs.txt" << ENOSPC << "Disk full while accessing %1.";
    QTest::newRow("access denied") << "Logs.txt" << EACCES << "Access to %1 was denied.";
    QTest::newRow("read-only file system") << "Logs.txt" << EROFS << "Access to %1 was denied.";
    QTest::newRow("other cause") << "Logs.txt" << EIO << "An unknown error occurred while accessing %1.";
}

void TstLogs::saveFailures()
{
    QFETCH(QString, name);
    QFETCH(int, injected);
    QFETCH(QString, message);
    // Made for each row, though just the row named "folder" saves onto it.
    QDir(dir->path()).mkdir(QStringLiteral("folder"));
    const QString path = dir->filePath(name);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    SetLog(fake, dlg, "A\r\n\r\nB");
    // An old log can be put in place just where the parent folder exists and the path is no folder
    // itself, so the first two rows go without one.
    if (QFileInfo(path).absoluteDir().exists() && !QFileInfo(path).isDir()) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old log");
    }
    // Set again before the second save, because the value covers one write.
    fake.files.failNextWrite = injected;
    fake.fileDialogs.Queue(path);
    // Each refusal logs its cause, once.
    for (int save = 0; save < 2; ++save)
        QTest::ignoreMessage(QtWarningMsg, qPrintable("The log was not saved: " + message.arg(path)));
    // An empty pattern matches every message, so a warning beyond the two announced above fails
    // the test. Those two must be announced beforehand.
    QTest::failOnWarning(QRegularExpression());
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);
    QCOMPARE(fake.messages.errors, QStringList { message.arg(path) });
    QVERIFY(fake.messages.nonBlockingErrors.isEmpty());
    QCOMPARE(dlg.LogText(), QByteArray("A\r\n\r\nB"));
    // A refused save must leave the earlier file whole, not cut short or emptied. The rows without
    // an old file skip this.
    if (QFileInfo(path).isFile())
        QCOMPARE(ReadFile(path), QByteArray("old log"));
    // The chosen path is kept, so the next Save Logs tries it again without asking.
    fake.files.failNextWrite = injected;
    dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
    QCOMPARE(fake.fileDialogs.requests.size(), size_t(1));
    QCOMPARE(fake.messages.errors, (QStringList { message.arg(path), message.arg(path) }));
}

void TstLogs::writePastTheFileSizeLimitIsDiskFull()
{
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    const QString path = dir->filePath(QStringLiteral("Logs.txt"));
    SetLog(fake, dlg, "first save");
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_SAVELOGSAS, CommandSource::Menu);
    QCOMPARE(ReadFile(path), QByteArray("first save"));
    // 64 KiB is 65536 bytes, sixteen times the 4096-byte limit below, so the write cannot fit.
    const QByteArray big(64 * 1024, 'x');
    SetLog(fake, dlg, big);

    Fixtures::ChildResult child;
    // The save runs in a child process, so the limit does not bind the test itself. What the child
    // changes in the window and the fake is lost here, which is why the lambda packs the errors
    // and the log's state into its report.
    Fixtures::RunWithFileSizeLimit(
        4096,
        [&] {
            dlg.OnCommand(ID_FILE_SAVELOGS, CommandSource::Menu);
            return fake.messages.errors.join(QLatin1Char('|')).toUtf8() + '|'
                + (dlg.LogText() == big ? "log kept" : "log changed");
        },
        child);
    // Going past the limit raises SIGXFSZ, which ends a process by default. A normal exit with
    // status 0 shows that the save met an ordinary write error instead.
    QVERIFY(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
    QCOMPARE(QString::fromUtf8(child.report), QStringLiteral("Disk full while accessing %1.|log kept").arg(path));
    // The failed save wrote beside the file: the old log is whole, and nothing is left over.
    QCOMPARE(ReadFile(path), QByteArray("first save"));
    // Hidden files are listed too, so a temporary file whose name starts with a dot would be
    // noticed.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Logs.txt" });
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TstLogs)
#include "tst_logs.moc"
