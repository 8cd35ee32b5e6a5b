// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"
#include "support/Fixtures.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using Access = CAlarmDlgTestAccess;
using Answer = IMessageBoxes::SaveChangesAnswer;
using Fixtures::Daily;
using Fixtures::Messages;
using Fixtures::Once;
using Fixtures::ReadFile;
using Fixtures::Weekly;
using Fixtures::WriteFile;

namespace {
// The tests compare this with the recorded questions as a whole list, so a changed word or a
// question asked twice fails them.
const QString kQuestion = QStringLiteral("Save changes to the alarms?");

// The window's clock starts at 07/03/2024 12:05:09 AM; none of these rings during a test.
const AlarmEventArray kSaved = Fixtures::Alarms({ Daily("07:30:00 AM", "Wake up") });
// Shares no message with kSaved, so comparing messages alone tells which of the two files the
// window holds.
const AlarmEventArray kOther
    = Fixtures::Alarms({ Weekly(0, "06:00:00 AM", "Gym"), Weekly(8, "09:00:00 AM", "Sleep in") });

// Drives the window the way a user does, through its buttons, menu and commands. Dialogs and
// message boxes are answered from the fake's queues, so an answer has to be queued before the
// action that asks for it.
struct Window : WindowFixture {
    // The cast gives null for a control of another class. Callers use the result unchecked, so the
    // id and T have to match.
    template <typename T = QWidget> T* At(int id) const { return qobject_cast<T*>(dlg.Control(id)); }
    void Click(int id) { QTest::mouseClick(At<QPushButton>(id), Qt::LeftButton); }
    // An alarm typed into the form and added: the form holds the clock's date and time after New.
    void AddThroughForm(const QString& message)
    {
        At<QLineEdit>(IDC_MESSAGE)->setText(message);
        Click(IDC_ADD);
    }
    void Open(const QString& path)
    {
        // The command runs the file dialog before it returns, so the path has to be waiting
        // already.
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    }
    QAction* MenuCommand(int id) const
    {
        // Matches by the command id kept in the action's data, so the menu texts can change
        // freely. The search goes through nested menus too. With no match the result is null,
        // which the caller would trigger unchecked.
        for (QAction* action : dlg.MenuBar()->findChildren<QAction*>()) {
            if (action->data().toInt() == id)
                return action;
        }
        return nullptr;
    }
    // The fake application only records the request, so the test process lives on and the window
    // can still be examined after an exit.
    bool Quits() const { return fake.app.quitRequested; }
};
}

// Checks when the window asks about unsaved alarms and what each answer leads to. Each _data
// function supplies the rows, and the test of the same name runs once per row with a fresh Window.
// A row prepares files and list, queues the answers, gives one command, then checks the questions
// asked, the list, the disk and the quit request.
class TstUnsaved : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void commandsAskOnlyWhenSomethingWouldBeLost_data();
    void commandsAskOnlyWhenSomethingWouldBeLost();
    void whatLeavesAlarmsUnsaved_data();
    void whatLeavesAlarmsUnsaved();
    void secondExitWhileAskingIsDropped();
    void fileFromOutside_data();
    void fileFromOutside();

private:
    // One directory serves all the rows, so files left by one row are still there in the next.
    // Each test writes the files it reads before it opens the window.
    QTemporaryDir dir;
};

void TstUnsaved::cleanup()
{
    // Runs after each row, when the row's local Window is already destroyed. A widget still listed
    // here would carry over into the next row.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstUnsaved::commandsAskOnlyWhenSomethingWouldBeLost_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("answer");
    // "asked" is whether the question appears, "goesOn" whether the command is then carried out,
    // and "written" whether the list reached the disk.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("written");

    // The outcome depends on the start and the answer, not on the way the command was given. So
    // the cases are listed once and crossed with the ways: 7 ways by 7 cases make 49 rows.
    struct Case {
        const char* start;
        const char* answer;
        bool asked;
        bool goesOn;
        bool written;
    };
    // "saved": the opened file, unchanged; "unsaved": an alarm added to it; "never saved": an
    // alarm added with no file chosen, so Save runs Save As.
    const Case cases[] = {
        { "saved", "-", false, true, false },
        { "unsaved", "Save", true, true, true },
        { "unsaved", "Discard", true, true, false },
        { "unsaved", "Cancel", true, false, false },
        { "unsaved", "Save fails", true, false, false },
        { "never saved", "Save", true, true, true },
        { "never saved", "Save As cancelled", true, false, false },
    };
    for (const char* way : { "File > Exit", "Ctrl+X", "close box", "tray Exit", "New", "Open", "session end" }) {
        for (const Case& c : cases) {
            QTest::addRow("%s, %s, %s", way, c.start, c.answer)
                << way << c.start << c.answer << c.asked << c.goesOn << c.written;
        }
    }
}

// What the list holds afterwards, whether the program ends, and what reached the disk.
void TstUnsaved::commandsAskOnlyWhenSomethingWouldBeLost()
{
    QFETCH(QString, way);
    QFETCH(QString, start);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);
    const QString savedPath = dir.filePath("Saved.txt");
    const QString otherPath = dir.filePath("Other.txt");
    const QString newPath = dir.filePath("New.txt");
    WriteFile(savedPath, WriteAlarmFile(kSaved));
    WriteFile(otherPath, WriteAlarmFile(kOther));
    // An earlier row that saved through Save As leaves this file behind, and the later check that
    // nothing was written would then fail.
    QFile::remove(newPath);
    Window w;
    if (start != QLatin1String("never saved"))
        w.Open(savedPath);
    if (start != QLatin1String("saved"))
        w.AddThroughForm(QStringLiteral("Call Ana"));
    // Taken before the command, because New and Open replace the list. The bytes are what a
    // successful save has to put on the disk.
    const QStringList before = Messages(Access::events(w.dlg));
    const QByteArray beforeBytes = WriteAlarmFile(Access::events(w.dlg));
    // Opening Saved.txt above has already used one file dialog, so only the requests beyond this
    // count belong to the command under test.
    const std::size_t dialogsBefore = w.fake.fileDialogs.requests.size();

    if (answer == QLatin1String("Save fails")) {
        // The question is answered with Save, but the write then fails. The command has to stop
        // there, or the alarms would be lost.
        w.fake.files.failNextWrite = ENOSPC;
        w.fake.messages.QueueSaveChanges(Answer::Save);
    } else if (answer == QLatin1String("Save As cancelled")) {
        // An empty optional stands for a file dialog closed without a choice.
        w.fake.fileDialogs.Queue(std::nullopt);
        w.fake.messages.QueueSaveChanges(Answer::Save);
    } else if (answer != QLatin1String("-")) {
        if (answer == QLatin1String("Save") && start == QLatin1String("never saved"))
            w.fake.fileDialogs.Queue(newPath);
        w.fake.messages.QueueSaveChanges(answer == QLatin1String("Save") ? Answer::Save
                : answer == QLatin1String("Discard")                     ? Answer::Discard
                                                                         : Answer::Cancel);
    }
    // The end of a session is left out: it is answered through a return value and requests no
    // quit.
    const bool exits
        = way != QLatin1String("New") && way != QLatin1String("Open") && way != QLatin1String("session end");
    // Queued after any Save As path, since the save comes before the new file is chosen. When the
    // command is stopped no path is queued, as its file dialog must not appear.
    if (way == QLatin1String("Open") && goesOn)
        w.fake.fileDialogs.Queue(otherPath);
    if (way == QLatin1String("tray Exit")) {
        // The tray menu is used while the window is hidden behind its icon, so it is minimised
        // first.
        Access::onSysCommand(w.dlg, SC_MINIMIZE);
        w.fake.modal.QueueMenu(ChooseFromMenu(QStringLiteral("&Exit")));
    }

    bool sessionMayEnd = false;
    // Ctrl+X goes to the message field on purpose: a line edit by itself takes that key as Cut,
    // and here it has to reach Exit.
    if (way == QLatin1String("File > Exit"))
        w.MenuCommand(ID_FILE_EXIT)->trigger();
    else if (way == QLatin1String("Ctrl+X"))
        QTest::keyClick(w.At(IDC_MESSAGE), Qt::Key_X, Qt::ControlModifier);
    else if (way == QLatin1String("close box"))
        w.dlg.close();
    else if (way == QLatin1String("tray Exit"))
        w.fake.tray.Click(QSystemTrayIcon::Context);
    else if (way == QLatin1String("New"))
        w.dlg.OnCommand(ID_FILE_NEW, CommandSource::Accelerator);
    else if (way == QLatin1String("Open"))
        w.dlg.OnCommand(ID_FILE_OPEN, CommandSource::Accelerator);
    else
        sessionMayEnd = w.dlg.OnQueryEndSession();

    QCOMPARE(w.fake.messages.questions, asked ? QStringList { kQuestion } : QStringList());
    QVERIFY(w.fake.modal.AllAnswersUsed());
    QCOMPARE(w.Quits(), exits && goesOn);
    if (way == QLatin1String("session end"))
        QCOMPARE(sessionMayEnd, goesOn);
    // The prefix covers both "Save" and "Save As cancelled", and each opens the Save As dialog
    // once. For "never saved, Save" by way of Open the sum is 1 + 1 = 2 dialogs.
    const std::size_t saveAsDialogs = start == QLatin1String("never saved") && answer.startsWith("Save") ? 1 : 0;
    const std::size_t openDialogs = way == QLatin1String("Open") && goesOn ? 1 : 0;
    QCOMPARE(w.fake.fileDialogs.requests.size() - dialogsBefore, saveAsDialogs + openDialogs);

    // Apart from a completed New or Open, the list has to come through untouched, even when the
    // program was told to quit.
    if (way == QLatin1String("New") && goesOn)
        QVERIFY(Access::events(w.dlg).Count() == 0);
    else if (way == QLatin1String("Open") && goesOn)
        QCOMPARE(Messages(Access::events(w.dlg)), Messages(kOther));
    else
        QCOMPARE(Messages(Access::events(w.dlg)), before);
    // Unsaved alarms are still unsaved unless written; New and Open replace them.
    const bool listStays = exits || way == QLatin1String("session end");
    // Discard on an exit leaves the alarms marked as modified: asked, goes on, list stays, not
    // written gives true. Discard on New gives false, because the list it spoke of is gone.
    QCOMPARE(w.dlg.AlarmsModified(), asked && (!goesOn || (listStays && !written)));

    const QString savedTo = start == QLatin1String("never saved") ? newPath : savedPath;
    // Without a write, a list that had no file must not have created one, and an opened file must
    // keep its old bytes, also after the failed save.
    if (written)
        QCOMPARE(ReadFile(savedTo), beforeBytes);
    else if (start == QLatin1String("never saved"))
        QVERIFY(!QFile::exists(newPath));
    else
        QCOMPARE(ReadFile(savedPath), WriteAlarmFile(kSaved));
    // Cancelling Save As is a choice, not a failure, so it reports no error.
    QCOMPARE(w.fake.messages.errors,
        answer == QLatin1String("Save fails")
            ? QStringList { QStringLiteral("Disk full while accessing %1.").arg(savedPath) }
            : QStringList());
}

void TstUnsaved::whatLeavesAlarmsUnsaved_data()
{
    // The steps are separated by a comma and a space and run in order. A leading "empty" is no
    // step: it selects the file the row starts from.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("Add") << "add" << true;
    QTest::newRow("Update") << "update" << true;
    QTest::newRow("Remove") << "remove" << true;
    QTest::newRow("Clear") << "clear" << true;
    QTest::newRow("a one-time alarm rings and leaves the list") << "ring" << true;
    QTest::newRow("a click on a row") << "select" << false;
    QTest::newRow("a message typed but not added") << "type" << false;
    QTest::newRow("Save after Add") << "add, save" << false;
    QTest::newRow("Save As cancelled after Add") << "add, save as cancelled" << true;
    QTest::newRow("a failed Open after Add") << "add, failed open" << true;
    // This row and the next show that the contents are compared with the file. A mere "was edited"
    // mark would leave both unsaved.
    QTest::newRow("Add, then Clear back to the empty file") << "empty, add, clear" << false;
    QTest::newRow("Add, then Remove back to the file") << "add, remove last" << false;
    QTest::newRow("Remove, then Add back at the end: the order differs") << "remove, add back" << true;
    // The save makes the longer list the one to compare with, so going back to the list as first
    // opened is a difference again.
    QTest::newRow("Add, Save, then Remove back to the file as it was opened") << "add, save, remove last" << true;
}

// Exit is the probe: it asks exactly when the list differs from the file.
void TstUnsaved::whatLeavesAlarmsUnsaved()
{
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    const QString path = dir.filePath("List.txt");
    AlarmEventArray list = kSaved;
    // Due one second after the window's clock starts. It stays in the list unless a row moves the
    // clock on, which only "ring" does.
    list.Append(Once("07/03/2024", "12:05:10 AM", "Soon"));
    WriteFile(path, change.startsWith("empty") ? QByteArray("0\r\n") : WriteAlarmFile(list));
    Window w;
    w.Open(path);
    // The empty change of the row "nothing" yields no steps at all, because empty parts are
    // skipped.
    for (const QString& step : change.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("add")) {
            w.AddThroughForm(QStringLiteral("Call Ana"));
        } else if (step == QLatin1String("update")) {
            Access::onListClick(w.dlg, 0);
            w.At<QLineEdit>(IDC_MESSAGE)->setText(QStringLiteral("Wake up!"));
            w.Click(IDC_UPDATE);
        } else if (step == QLatin1String("remove")) {
            Access::onListClick(w.dlg, 0);
            w.Click(IDC_REMOVE);
        } else if (step == QLatin1String("remove last")) {
            // The added alarm stands at the end: with two from the file and one added, the index
            // is 3 - 1 = 2.
            Access::onListClick(w.dlg, Access::events(w.dlg).Count() - 1);
            w.Click(IDC_REMOVE);
        } else if (step == QLatin1String("add back")) {
            // The form still shows the removed alarm.
            w.Click(IDC_ADD);
        } else if (step == QLatin1String("clear")) {
            w.Click(IDC_CLEAR);
        } else if (step == QLatin1String("ring")) {
            // Moves the clock from 12:05:09 past 12:05:10, so "Soon" rings and goes, while the
            // daily alarm stays.
            w.fake.Advance(1500);
            QCOMPARE(Messages(Access::events(w.dlg)), QStringList { "Wake up" });
        } else if (step == QLatin1String("select")) {
            Access::onListClick(w.dlg, 1);
        } else if (step == QLatin1String("type")) {
            w.At<QLineEdit>(IDC_MESSAGE)->setText(QStringLiteral("half typed"));
        } else if (step == QLatin1String("save")) {
            w.dlg.OnCommand(ID_FILE_SAVE, CommandSource::Accelerator);
        } else if (step == QLatin1String("save as cancelled")) {
            w.fake.fileDialogs.Queue(std::nullopt);
            w.dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Accelerator);
        } else if (step == QLatin1String("failed open")) {
            // Open asks first, as the added alarm is unsaved. Discard lets it go on to the missing
            // file, and the failure must leave the list both in place and unsaved.
            w.fake.messages.QueueSaveChanges(Answer::Discard);
            w.Open(dir.filePath("absent.txt"));
            QCOMPARE(w.fake.messages.errors.size(), 1);
        }
    }
    // Cancel keeps the program running, so the quit request afterwards tells the two outcomes
    // apart.
    if (unsaved)
        w.fake.messages.QueueSaveChanges(Answer::Cancel);

    w.dlg.OnCommand(ID_FILE_EXIT, CommandSource::Menu);

    // The failed Open has already asked once, so that question is taken off: 2 - 1 = 1 for the
    // exit.
    QCOMPARE(w.fake.messages.questions.size() - (change.endsWith("failed open") ? 1 : 0), unsaved ? 1 : 0);
    QCOMPARE(w.Quits(), !unsaved);
}

// The close box (or the tray's Exit) while the question is open waits for its answer.
void TstUnsaved::secondExitWhileAskingIsDropped()
{
    Window w;
    w.AddThroughForm(QStringLiteral("Call Ana"));
    // The function runs while the question is still open, so the close inside it arrives in the
    // middle of the first exit.
    w.fake.messages.QueueSaveChanges([&] {
        w.dlg.close();
        // The clock goes on under the question.
        w.fake.Advance(1000);
        return Answer::Discard;
    });

    w.dlg.OnCommand(ID_FILE_EXIT, CommandSource::Accelerator);

    // Two exits but one question: the second neither asks again nor keeps the first from finishing
    // once its answer is in.
    QCOMPARE(w.fake.messages.questions.size(), 1);
    QVERIFY(w.Quits());
}

void TstUnsaved::fileFromOutside_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");
    QTest::newRow("nothing unsaved") << false << "-"
                                     << "Other.txt" << true;
    QTest::newRow("unsaved, Discard") << true << "Discard"
                                      << "Other.txt" << true;
    QTest::newRow("unsaved, Cancel") << true << "Cancel"
                                     << "Other.txt" << false;
    QTest::newRow("a file that is not there") << false << "-"
                                              << "absent.txt" << false;
}

// The command line's file at start and a file a later copy hands over: Open's question, Open's errors.
void TstUnsaved::fileFromOutside()
{
    QFETCH(bool, unsaved);
    QFETCH(QString, answer);
    QFETCH(QString, file);
    QFETCH(bool, opens);
    // No row creates absent.txt, so its path leads to a file that does not exist.
    const QString path = dir.filePath(file);
    WriteFile(dir.filePath("Other.txt"), WriteAlarmFile(kOther));
    Window w;
    if (unsaved)
        w.AddThroughForm(QStringLiteral("Call Ana"));
    if (answer != QLatin1String("-"))
        w.fake.messages.QueueSaveChanges(answer == QLatin1String("Discard") ? Answer::Discard : Answer::Cancel);

    w.dlg.OpenDocumentFile(path);

    QCOMPARE(w.fake.messages.questions.size(), unsaved ? 1 : 0);
    // The path is handed in directly, so no file dialog may appear.
    QVERIFY(w.fake.fileDialogs.requests.empty());
    // If the file does not open, the list stays as it was: the typed alarm where one was added,
    // otherwise empty.
    QCOMPARE(Messages(Access::events(w.dlg)),
        opens ? Messages(kOther) : (unsaved ? QStringList { "Call Ana" } : QStringList()));
    // No file was opened earlier in the row, so after a cancelled or failed open the path has to
    // be empty still.
    QCOMPARE(Access::alarmFilePath(w.dlg), opens ? path : QString());
    QCOMPARE(w.fake.messages.errors,
        file == QLatin1String("absent.txt") ? QStringList { QStringLiteral("%1 was not found.").arg(path) }
                                            : QStringList());
    // Stays true only for Cancel. After Discard the list is the one just read from Other.txt and
    // matches it.
    QCOMPARE(w.dlg.AlarmsModified(), unsaved && !opens);
}

QTEST_MAIN(TstUnsaved)
#include "tst_unsaved.moc"
