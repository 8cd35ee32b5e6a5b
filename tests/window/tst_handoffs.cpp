// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Access = CAlarmDlgTestAccess;
using Answer = IMessageBoxes::SaveChangesAnswer;
using Fixtures::Daily;
using Fixtures::Messages;
using Fixtures::ReadFile;
using Fixtures::Weekly;
using Fixtures::WithPrompt;
using Fixtures::WriteFile;

namespace {
// The window's clock starts at 07/03/2024 12:05:09 AM: only "Soon" rings, one second in, with its prompt.
AlarmEventArray OnScreen()
{
    return Fixtures::Alarms({ Daily("07:30:00 AM", "Wake up"), WithPrompt(Daily("12:05:10 AM", "Soon")) });
}
const AlarmEventArray kHanded = Fixtures::Alarms({ Weekly(0, "06:00:00 AM", "Gym") });

struct Window : WindowFixture {
    template <typename T = QWidget> T* At(int id) const { return qobject_cast<T*>(dlg.Control(id)); }
    void Open(const QString& path)
    {
        fake.fileDialogs.Queue(path);
        dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    }
    void AddThroughForm(const QString& message)
    {
        At<QLineEdit>(IDC_MESSAGE)->setText(message);
        QTest::mouseClick(At<QPushButton>(IDC_ADD), Qt::LeftButton);
    }
    QStringList List() const { return Messages(Access::events(dlg)); }
    // A file handed over while a dialog is open: the nested loop runs, the list stays as it was.
    void HandOffUnder(const QString& path)
    {
        const QStringList before = List();
        QCOMPARE(dlg.HandOffFile(path), QString());
        QCoreApplication::processEvents();
        QCOMPARE(List(), before);
    }
};
}

class TstHandOffs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void waitsUnderEveryModalWindow_data();
    void waitsUnderEveryModalWindow();
    void eachAfterItsOwnQuestion();
    void failuresGatheredBetweenOpens();
    void queueIsBounded();
    void refusedWhileExitAsks_data();
    void refusedWhileExitAsks();
    void waitingFilesDroppedAtTheEnd();

private:
    QTemporaryDir dir;
    QString listPath;
    QString handedPath;
};

void TstHandOffs::init()
{
    listPath = dir.filePath("List.txt");
    handedPath = dir.filePath("Handed.txt");
    WriteFile(listPath, WriteAlarmFile(OnScreen()));
    WriteFile(handedPath, WriteAlarmFile(kHanded));
}

void TstHandOffs::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstHandOffs::waitsUnderEveryModalWindow_data()
{
    QTest::addColumn<QString>("window");
    for (const char* window : { "the question", "Save As", "Open", "an error box", "About", "the log viewer",
             "the list's menu", "the prompt", "the File menu", "an edit box's menu" })
        QTest::newRow(window) << window;
}

// A file handed over while a modal window is open opens only after it closes, from the event loop,
// and whatever the window did acted on the list it showed (Save As writes the alarms on screen).
void TstHandOffs::waitsUnderEveryModalWindow()
{
    QFETCH(QString, window);
    Window w;
    w.Open(listPath);
    const QStringList onScreen = Messages(OnScreen());
    QCOMPARE(w.List(), onScreen);
    auto handOff = [&] { w.HandOffUnder(handedPath); };
    auto dialogAnswer = [&](int result) {
        return [&, result](QDialog&) {
            handOff();
            return result;
        };
    };
    QStringList expectedQuestions;
    if (window == QLatin1String("the question")) {
        w.AddThroughForm(QStringLiteral("Call Ana"));
        w.fake.messages.QueueSaveChanges([&] {
            handOff();
            return Answer::Cancel;
        });
        // Still unsaved after Cancel: the handed-over file asks again.
        w.fake.messages.QueueSaveChanges(Answer::Discard);
        expectedQuestions = QStringList(2, QStringLiteral("Save changes to the alarms?"));
        w.dlg.OnCommand(ID_FILE_NEW, CommandSource::Accelerator);
    } else if (window == QLatin1String("Save As")) {
        w.fake.fileDialogs.whileOpen = handOff;
        w.fake.fileDialogs.Queue(dir.filePath("Saved.txt"));
        w.dlg.OnCommand(ID_FILE_SAVEAS, CommandSource::Accelerator);
        QCOMPARE(ReadFile(dir.filePath("Saved.txt")), WriteAlarmFile(OnScreen()));
    } else if (window == QLatin1String("Open")) {
        w.fake.fileDialogs.whileOpen = handOff;
        w.fake.fileDialogs.Queue(std::nullopt);
        w.dlg.OnCommand(ID_FILE_OPEN, CommandSource::Accelerator);
    } else if (window == QLatin1String("an error box")) {
        w.fake.messages.whileErrorOpen = handOff;
        w.Open(dir.filePath("absent.txt"));
        QCOMPARE(w.fake.messages.errors.size(), 1);
    } else if (window == QLatin1String("About")) {
        w.fake.modal.QueueDialog(dialogAnswer(QDialog::Accepted));
        w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);
    } else if (window == QLatin1String("the log viewer")) {
        w.fake.modal.QueueDialog(dialogAnswer(QDialog::Rejected));
        QTest::mouseClick(w.At<QPushButton>(IDC_LOGS), Qt::LeftButton);
    } else if (window == QLatin1String("the list's menu")) {
        w.fake.modal.QueueMenu([&](QMenu&) -> QAction* {
            handOff();
            return nullptr;
        });
        w.dlg.show();
        FormDriver(w.dlg).RightClickRow(0);
    } else if (window == QLatin1String("the File menu") || window == QLatin1String("an edit box's menu")) {
        // Popups that Qt shows without a modal run: the menu bar's menu, an edit box's own menu.
        w.dlg.activateWindow();
        if (window == QLatin1String("the File menu")) {
            w.dlg.MenuBar()->setActiveAction(w.dlg.MenuBar()->actions().front());
        } else {
            auto* message = w.At<QLineEdit>(IDC_MESSAGE);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), message->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(message, &menuEvent);
        }
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        handOff();
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    } else if (window == QLatin1String("the prompt")) {
        // "Soon" rings a second in, with its prompt.
        w.fake.modal.QueueDialog(dialogAnswer(QDialog::Rejected));
        w.fake.Advance(1500);
        QCOMPARE(w.fake.modal.dialogTitles.size(), 1);
    }
    QVERIFY(w.fake.modal.AllAnswersUsed());
    QCOMPARE(w.List(), window == QLatin1String("the question") ? onScreen + QStringList { "Call Ana" } : onScreen);

    QCoreApplication::processEvents();

    QCOMPARE(w.List(), Messages(kHanded));
    QCOMPARE(Access::alarmFilePath(w.dlg), handedPath);
    QCOMPARE(w.fake.messages.questions, expectedQuestions);
}

// Two files handed over with unsaved alarms: each asks for itself, and Cancel for the first does
// not drop the second.
void TstHandOffs::eachAfterItsOwnQuestion()
{
    Window w;
    w.Open(listPath);
    w.AddThroughForm(QStringLiteral("Call Ana"));
    w.fake.modal.QueueDialog([&](QDialog&) {
        w.HandOffUnder(listPath);
        w.HandOffUnder(handedPath);
        return QDialog::Accepted;
    });
    w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);
    w.fake.messages.QueueSaveChanges(Answer::Cancel);
    w.fake.messages.QueueSaveChanges(Answer::Discard);

    QCoreApplication::processEvents();

    QCOMPARE(w.fake.messages.questions.size(), 2);
    QCOMPARE(w.List(), Messages(kHanded));
    QVERIFY(!w.dlg.AlarmsModified());
}

// Files that cannot be opened share one box, up to the next file that opens; that box, too, comes
// only after the dialog the files were handed over under, and before the next file opens.
void TstHandOffs::failuresGatheredBetweenOpens()
{
    Window w;
    const QString absent[] = { dir.filePath("one.txt"), dir.filePath("two.txt"), dir.filePath("three.txt") };
    w.fake.modal.QueueDialog([&](QDialog&) {
        w.HandOffUnder(absent[0]);
        w.HandOffUnder(absent[1]);
        w.HandOffUnder(handedPath);
        w.HandOffUnder(absent[2]);
        return QDialog::Accepted;
    });
    w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);
    QStringList listWhenBoxShown;
    w.fake.messages.whileErrorOpen = [&] { listWhenBoxShown = w.List(); };

    QCoreApplication::processEvents();

    const QString notFound = QStringLiteral("%1 was not found.");
    QCOMPARE(w.fake.messages.errors,
        (QStringList { QStringLiteral("2 files handed over could not be opened:\n%1\n%2")
                           .arg(notFound.arg(absent[0]), notFound.arg(absent[1])),
            notFound.arg(absent[2]) }));
    QCOMPARE(listWhenBoxShown, QStringList());
    QCOMPARE(w.List(), Messages(kHanded));
}

// A client calling in a loop while a box is open: the files beyond the bound are refused at once
// with a reason, and the ones taken end in one box that names ten and counts the rest.
void TstHandOffs::queueIsBounded()
{
    Window w;
    // One log line for the refusals and one for the box: the loop does not fill the log either.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^a hand-off of .*absent-64.txt was refused")));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^64 files handed over could not be opened:")));
    QTest::failOnWarning(QRegularExpression());
    QStringList refusals;
    w.fake.modal.QueueDialog([&](QDialog&) {
        for (int i = 0; i < 100; ++i) {
            const QString refused = w.dlg.HandOffFile(dir.filePath(QStringLiteral("absent-%1.txt").arg(i)));
            if (!refused.isEmpty())
                refusals.push_back(refused);
        }
        return QDialog::Accepted;
    });
    w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);

    QCoreApplication::processEvents();

    QCOMPARE(refusals.size(), 36);
    QVERIFY2(refusals.front().startsWith(QStringLiteral("64 files are already waiting")), qPrintable(refusals.front()));
    QCOMPARE(w.fake.messages.errors.size(), 1);
    const QStringList lines = w.fake.messages.errors.front().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.front(), QStringLiteral("64 files handed over could not be opened:"));
    QCOMPARE(lines.back(), QStringLiteral("and 54 more."));
}

void TstHandOffs::refusedWhileExitAsks_data()
{
    QTest::addColumn<Answer>("answer");
    // Save As's answer when Save needs one (no file chosen yet): a path, or empty for Cancel.
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("ends");
    QTest::newRow("the question, Discard") << Answer::Discard << QString() << true;
    QTest::newRow("the question, Cancel") << Answer::Cancel << QString() << false;
    QTest::newRow("its Save As, a name chosen") << Answer::Save << QStringLiteral("Saved.txt") << true;
    QTest::newRow("its Save As, cancelled") << Answer::Save << QStringLiteral("") << false;
}

// A file handed over while Exit asks or saves is refused, so that its copy never hears "taken" for a
// file the program then drops; once Exit is cancelled, files are taken again.
void TstHandOffs::refusedWhileExitAsks()
{
    QFETCH(Answer, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, ends);
    Window w;
    if (saveAs.isNull())
        w.Open(listPath);
    w.AddThroughForm(QStringLiteral("Call Ana"));
    const QStringList onScreen = w.List();
    QString refusal;
    const auto handOff = [&] { refusal = w.dlg.HandOffFile(handedPath); };
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("a hand-off of %1 was refused: the program is ending").arg(handedPath)));
    if (saveAs.isNull()) {
        w.fake.messages.QueueSaveChanges([&, answer] {
            handOff();
            return answer;
        });
    } else {
        w.fake.messages.QueueSaveChanges(answer);
        w.fake.fileDialogs.whileOpen = handOff;
        w.fake.fileDialogs.Queue(saveAs.isEmpty() ? std::nullopt : std::optional(dir.filePath(saveAs)));
    }

    QTest::keyClick(w.At(IDC_MESSAGE), Qt::Key_X, Qt::ControlModifier);

    QVERIFY2(refusal.contains(QStringLiteral("ending")), qPrintable(refusal));
    QCOMPARE(w.fake.app.quitRequested, ends);
    if (ends)
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("a hand-off of %1 was refused: the program is ending").arg(handedPath)));
    QCOMPARE(w.dlg.HandOffFile(handedPath).isEmpty(), !ends);
    if (!ends)
        w.fake.messages.QueueSaveChanges(Answer::Discard);
    QCoreApplication::processEvents();
    QCOMPARE(w.List(), ends ? onScreen : Messages(kHanded));
}

// Files waiting under a dialog when the program ends (Exit from the tray's menu while About is open)
// are dropped and logged, never opened on the way out and never reported in a box.
void TstHandOffs::waitingFilesDroppedAtTheEnd()
{
    Window w;
    w.Open(listPath);
    w.AddThroughForm(QStringLiteral("Call Ana"));
    const QStringList onScreen = w.List();
    const QString absent = dir.filePath("absent.txt");
    for (const QString& path : { handedPath, absent })
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(path + QStringLiteral(" was handed over and will not be opened: the program is ending")));
    w.fake.modal.QueueDialog([&](QDialog&) {
        w.HandOffUnder(handedPath);
        w.HandOffUnder(absent);
        w.fake.messages.QueueSaveChanges(Answer::Discard);
        w.dlg.OnCommand(ID_FILE_EXIT, CommandSource::Menu);
        return QDialog::Accepted;
    });
    w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);

    QCoreApplication::processEvents();

    QVERIFY(w.fake.app.quitRequested);
    QCOMPARE(w.fake.messages.questions.size(), 1);
    QCOMPARE(w.fake.messages.errors, QStringList());
    QCOMPARE(w.List(), onScreen);
}

QTEST_MAIN(TstHandOffs)
#include "tst_handoffs.moc"
