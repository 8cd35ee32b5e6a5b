// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionEnd.h"
#include "platform/desktop/SessionEvents.h"
#include "storage/AlarmFile.h"
#include "support/Fixtures.h"
#include "support/WindowFixture.h"
#include "ui/ResourceIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

using Answer = IMessageBoxes::SaveChangesAnswer;

namespace {
// What the session manager's save-yourself asked for and what it was told.
class FakeSessionRequest final : public ISessionRequest {
public:
    explicit FakeSessionRequest(bool interaction, bool endsSession = true)
        : allowsInteraction(interaction)
        , mayEnd(endsSession)
    {
    }
    bool AllowsInteraction() override
    {
        interactionAsked = true;
        return allowsInteraction;
    }
    void Cancel() override { cancelled = true; }
    void Release() override { released = true; }
    bool MayEndSession() const override { return mayEnd; }
    bool allowsInteraction;
    bool mayEnd;
    bool interactionAsked = false;
    bool cancelled = false;
    bool released = false;
};

// The window with the program's session-end handling wired as start-up wires it.
struct Window : WindowFixture {
    SessionEnd sessionEnd { dlg, fake.Get() };
    QtSessionEvents events { [this](ISessionRequest& request) { sessionEnd.OnSaveYourself(request); },
        [this] { sessionEnd.OnDie(); }, [this] { sessionEnd.OnSessionGoesOn(); } };

    // The manager's Die, as the Quit event Qt turns it into.
    static void Die()
    {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QCoreApplication::processEvents();
    }

    // The n-th alarm, "Daily" at its own hour (none rings during a test).
    void Add(int n)
    {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.Control(IDC_DAILY)), Qt::LeftButton);
        // The hour is n + 1 in two digits: n = 1 gives "02:00:00 PM" and n = 2 gives "03:00:00
        // PM". From n = 12 on, the hour would no longer fit a 12-hour time.
        qobject_cast<QLineEdit*>(dlg.Control(IDC_TIME))
            ->setText(QStringLiteral("%1:00:00 PM").arg(n + 1, 2, 10, QLatin1Char('0')));
        qobject_cast<QLineEdit*>(dlg.Control(IDC_MESSAGE))->setText(QStringLiteral("Alarm %1").arg(n));
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.Control(IDC_ADD)), Qt::LeftButton);
    }

    // Every copy kept, wherever it went, and what the first one holds.
    qsizetype Copies() const { return static_cast<qsizetype>(fake.recoveryFiles.copies.size()); }
    QByteArray FirstCopy() const
    {
        return fake.recoveryFiles.copies.empty() ? QByteArray() : fake.recoveryFiles.copies.begin()->second;
    }
};

// Turns the word after a step's colon into the scripted answer. Whatever is neither "Save" nor
// "Discard" becomes Cancel, a misspelt word included.
Answer AnswerNamed(const QString& name)
{
    return name == QLatin1String("Save")   ? Answer::Save
        : name == QLatin1String("Discard") ? Answer::Discard
                                           : Answer::Cancel;
}
}

class TstSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sessionManagerMessages_data();
    void sessionManagerMessages();
    void saveYourselfUnderOpenQuestion_data();
    void saveYourselfUnderOpenQuestion();
    void handOffsRefusedAtTheEnd_data();
    void handOffsRefusedAtTheEnd();
    void saveCutShortIsKept();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TstSessionEnd::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

void TstSessionEnd::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstSessionEnd::sessionManagerMessages_data()
{
    QTest::addColumn<QString>("start");
    // add: an alarm through the form; save: a save-yourself without interaction; ask:ANSWER: one
    // that lets the program ask (a shutdown), the question answered so; checkpoint:ANSWER: the same
    // at a checkpoint; goes-on: the manager's save complete or shutdown cancelled; ctrl+s: Save;
    // die: the manager's Die (the Quit event Qt turns it into); term: a termination signal;
    // exit[:ANSWER]: Ctrl+X, the session having gone on.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("managerCancelled");
    QTest::addColumn<int>("recoveryFiles");
    QTest::addColumn<bool>("unsavedAfter");
    QTest::addColumn<int>("exitStatus");

    QTest::newRow("checkpoint, nothing unsaved")
        << "file" << QStringList { "save", "exit" } << 0 << false << 0 << false << 0;
    QTest::newRow("checkpoint keeps a copy and forgets nothing")
        << "file" << QStringList { "add", "save", "exit:Cancel" } << 1 << false << 1 << true << -1;
    QTest::newRow("checkpoint, then more: one copy, the later list")
        << "file" << QStringList { "add", "save", "add", "save" } << 0 << false << 1 << true << -1;
    QTest::newRow("checkpoint, then Exit, Discard: no copy left to report")
        << "file" << QStringList { "add", "save", "exit:Discard" } << 1 << false << 0 << true << 0;
    QTest::newRow("checkpoint, then Save, then Die: no copy left to report")
        << "file" << QStringList { "add", "save", "ctrl+s", "die" } << 0 << false << 0 << false << 0;
    QTest::newRow("asking, Cancel: the manager is cancelled")
        << "file" << QStringList { "add", "ask:Cancel" } << 1 << true << 0 << true << -1;
    QTest::newRow("asking, Save, then the session goes on")
        << "file" << QStringList { "add", "ask:Save", "exit" } << 1 << false << 0 << false << 0;
    QTest::newRow("asking, Discard, shutdown cancelled: still unsaved")
        << "file" << QStringList { "add", "ask:Discard", "exit:Cancel" } << 2 << false << 0 << true << -1;
    QTest::newRow("shutdown without interaction, then Die: kept once")
        << "file" << QStringList { "add", "save", "die" } << 0 << false << 1 << true << 0;
    QTest::newRow("shutdown without interaction, a change, then Die")
        << "file" << QStringList { "add", "save", "add", "die" } << 0 << false << 1 << true << 0;
    QTest::newRow("asking, Discard, then Die: nothing kept, nothing asked again")
        << "file" << QStringList { "add", "ask:Discard", "die" } << 1 << false << 0 << true << 0;
    QTest::newRow("asking, Discard, a change, then Die: the change kept")
        << "file" << QStringList { "add", "ask:Discard", "add", "die" } << 1 << false << 1 << true << 0;
    QTest::newRow("asking, Save, then Die")
        << "file" << QStringList { "add", "ask:Save", "die" } << 1 << false << 0 << false << 0;
    QTest::newRow("Die alone, unsaved: kept, nothing asked")
        << "file" << QStringList { "add", "die" } << 0 << false << 1 << true << 0;
    QTest::newRow("Die alone, nothing unsaved") << "file" << QStringList { "die" } << 0 << false << 0 << false << 0;
    // A Discard answers its own shutdown's question, and no later end's.
    QTest::newRow("asking, Discard, kept earlier, then Die: the earlier copy goes")
        << "file" << QStringList { "add", "save", "ask:Discard", "die" } << 1 << false << 0 << true << 0;
    QTest::newRow("asking, Discard, the session goes on, then Die: kept")
        << "file" << QStringList { "add", "ask:Discard", "goes-on", "die" } << 1 << false << 1 << true << 0;
    QTest::newRow("asking, Discard, another save-yourself, then Die: kept")
        << "file" << QStringList { "add", "ask:Discard", "save", "die" } << 1 << false << 1 << true << 0;
    QTest::newRow("asking at a checkpoint, Discard, then Die: kept")
        << "file" << QStringList { "add", "checkpoint:Discard", "die" } << 1 << false << 1 << true << 0;
    QTest::newRow("asking, Discard, then a signal: kept")
        << "file" << QStringList { "add", "ask:Discard", "term" } << 1 << false << 1 << true << 0;
    QTest::newRow("no place takes it: the manager is told, Die fails")
        << "no place" << QStringList { "add", "save", "die" } << 0 << true << 0 << true << 1;
}

void TstSessionEnd::sessionManagerMessages()
{
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(int, questions);
    QFETCH(bool, managerCancelled);
    QFETCH(int, recoveryFiles);
    QFETCH(bool, unsavedAfter);
    QFETCH(int, exitStatus);
    const QString alarmFile = dir->filePath(QStringLiteral("Config.txt"));
    Fixtures::WriteFile(alarmFile, "0\r\n");
    Window w;
    // Every place refuses the copy, and no alarm file is chosen.
    if (start == QLatin1String("no place"))
        w.fake.recoveryFiles.failWrites = EACCES;
    if (start == QLatin1String("file")) {
        w.fake.fileDialogs.Queue(alarmFile);
        w.dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    }
    bool cancelled = false;
    int added = 0;
    for (const QString& step : steps) {
        const QString answer = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("add")) {
            w.Add(++added);
        } else if (step == QLatin1String("save") || step.startsWith(QLatin1String("ask:"))
            || step.startsWith(QLatin1String("checkpoint:"))) {
            if (!answer.isEmpty())
                w.fake.messages.QueueSaveChanges(AnswerNamed(answer));
            FakeSessionRequest request(!answer.isEmpty(), !step.startsWith(QLatin1String("checkpoint:")));
            w.sessionEnd.OnSaveYourself(request);
            cancelled = cancelled || request.cancelled;
            // Done with the question: the manager may give the next program its turn.
            QCOMPARE(request.released, !answer.isEmpty() && !request.cancelled);
        } else if (step == QLatin1String("goes-on")) {
            w.sessionEnd.OnSessionGoesOn();
        } else if (step == QLatin1String("die")) {
            Window::Die();
        } else if (step == QLatin1String("term")) {
            w.sessionEnd.OnEnd();
        } else if (step == QLatin1String("ctrl+s")) {
            QTest::keyClick(w.dlg.Control(IDC_MESSAGE), Qt::Key_S, Qt::ControlModifier);
        } else if (step.startsWith(QLatin1String("exit"))) {
            if (!answer.isEmpty())
                w.fake.messages.QueueSaveChanges(AnswerNamed(answer));
            QTest::keyClick(w.dlg.Control(IDC_MESSAGE), Qt::Key_X, Qt::ControlModifier);
        }
    }

    // What start-up does once the window's loop has ended.
    if (w.fake.app.quitRequested)
        w.sessionEnd.OnNormalEnd();

    QCOMPARE(w.fake.messages.questions.size(), questions);
    QCOMPARE(cancelled, managerCancelled);
    QCOMPARE(w.Copies(), recoveryFiles);
    if (recoveryFiles > 0)
        QCOMPARE(w.FirstCopy(), WriteAlarmFile(w.dlg.Events()));
    QCOMPARE(w.dlg.AlarmsModified(), unsavedAfter);
    QCOMPARE(w.fake.app.quitRequested, exitStatus >= 0);
    QCOMPARE(w.fake.app.quitCode, exitStatus);
    // What was saved is on disk; the window never lost an alarm.
    QCOMPARE(w.dlg.Events().Count(), added);
    if (steps.contains(QStringLiteral("ask:Save")))
        QCOMPARE(Fixtures::ReadFile(alarmFile), WriteAlarmFile(w.dlg.Events()));
}

void TstSessionEnd::saveYourselfUnderOpenQuestion_data()
{
    QTest::addColumn<int>("command");
    // No alarm file chosen: Save, chosen at the question, opens Save As.
    QTest::addColumn<bool>("underSaveAs");
    QTest::addColumn<bool>("interaction");
    QTest::newRow("Exit's question, interaction allowed") << int(ID_FILE_EXIT) << false << true;
    QTest::newRow("Exit's question, no interaction") << int(ID_FILE_EXIT) << false << false;
    QTest::newRow("New's question") << int(ID_FILE_NEW) << false << true;
    QTest::newRow("Open's question") << int(ID_FILE_OPEN) << false << true;
    QTest::newRow("Exit's Save As") << int(ID_FILE_EXIT) << true << true;
}

// A save-yourself while the program's own question is open leaves that question to the user and
// tells the manager the truth: the alarms are kept, the save succeeded. Nobody pressed Cancel.
void TstSessionEnd::saveYourselfUnderOpenQuestion()
{
    QFETCH(int, command);
    QFETCH(bool, underSaveAs);
    QFETCH(bool, interaction);
    const QString alarmFile = dir->filePath(QStringLiteral("Config.txt"));
    Fixtures::WriteFile(alarmFile, "0\r\n");
    Window w;
    if (!underSaveAs) {
        w.fake.fileDialogs.Queue(alarmFile);
        w.dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    }
    w.Add(1);
    FakeSessionRequest request(interaction);
    qsizetype questionsMeanwhile = -1;
    const auto saveYourself = [&] {
        w.sessionEnd.OnSaveYourself(request);
        questionsMeanwhile = w.fake.messages.questions.size();
    };
    if (underSaveAs) {
        w.fake.messages.QueueSaveChanges(Answer::Save);
        w.fake.fileDialogs.whileOpen = saveYourself;
        w.fake.fileDialogs.Queue(std::nullopt);
    } else {
        w.fake.messages.QueueSaveChanges([&] {
            saveYourself();
            return Answer::Cancel;
        });
    }

    w.dlg.OnCommand(command, CommandSource::Menu);

    QCOMPARE(questionsMeanwhile, 1);
    QVERIFY(!request.cancelled);
    // Nor is the manager asked for a turn to ask in.
    QVERIFY(!request.interactionAsked);
    QCOMPARE(w.Copies(), 1);
    QCOMPARE(w.FirstCopy(), WriteAlarmFile(w.dlg.Events()));
    // The user's Cancel (of the question or of Save As) stands: nothing ended, nothing was lost.
    QVERIFY(!w.fake.app.quitRequested);
    QVERIFY(w.dlg.AlarmsModified());
    QCOMPARE(w.dlg.Events().Count(), 1);

    // The shutdown's Die: the copy stays.
    Window::Die();
    QCOMPARE(w.fake.app.quitCode, 0);
    QCOMPARE(w.Copies(), 1);
}

void TstSessionEnd::handOffsRefusedAtTheEnd_data()
{
    QTest::addColumn<bool>("die");
    QTest::newRow("the manager's Die") << true;
    QTest::newRow("a termination signal") << false;
}

// A file waiting under a dialog when the session or a signal ends the program is dropped (its copy
// was told it was taken, so it is logged), and one handed over after the end is refused.
void TstSessionEnd::handOffsRefusedAtTheEnd()
{
    QFETCH(bool, die);
    const QString waiting = dir->filePath(QStringLiteral("Waiting.txt"));
    const QString late = dir->filePath(QStringLiteral("Late.txt"));
    Fixtures::WriteFile(waiting, "0\r\n");
    Fixtures::WriteFile(late, "0\r\n");
    Window w;
    w.Add(1);
    QString waitingAnswer;
    QString lateAnswer;
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("%1 was handed over and will not be opened: the program is ending").arg(waiting)));
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("a hand-off of %1 was refused: the program is ending").arg(late)));
    w.fake.modal.QueueDialog([&](QDialog&) {
        waitingAnswer = w.dlg.HandOffFile(waiting);
        if (die)
            Window::Die();
        else
            w.sessionEnd.OnEnd();
        lateAnswer = w.dlg.HandOffFile(late);
        return QDialog::Accepted;
    });
    w.dlg.OnCommand(ID_HELP_ABOUT, CommandSource::Menu);

    QCoreApplication::processEvents();

    QCOMPARE(waitingAnswer, QString());
    QVERIFY2(lateAnswer.contains(QStringLiteral("ending")), qPrintable(lateAnswer));
    QCOMPARE(w.fake.app.quitCode, 0);
    // Neither file was opened on the way out: the unsaved alarm is what was kept.
    QCOMPARE(w.fake.messages.questions, QStringList());
    QCOMPARE(w.dlg.Events().Count(), 1);
    QCOMPARE(w.Copies(), 1);
}

// An end that cannot wait for the disk, while Ctrl+S writes: the bytes being saved are kept, and
// once the save is done nothing is left to keep.
void TstSessionEnd::saveCutShortIsKept()
{
    const QString path = dir->filePath(QStringLiteral("Alarms.txt"));
    Fixtures::WriteFile(path, "0\r\n");
    Window w;
    w.dlg.OpenDocumentFile(path);
    w.Add(1);
    const QByteArray saved = WriteAlarmFile(w.dlg.Events());
    w.fake.files.duringNextWrite = [&] { SessionEnd::KeepSaveInProgress(w.fake.recoveryFiles); };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^the save of .*Alarms.txt did not finish")));
    QTest::keyClick(&w.dlg, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(w.fake.recoveryFiles.unflushedWrites, 1);
    QCOMPARE(w.FirstCopy(), saved);
    QCOMPARE(Fixtures::ReadFile(path), saved);
    SessionEnd::KeepSaveInProgress(w.fake.recoveryFiles);
    QCOMPARE(w.fake.recoveryFiles.unflushedWrites, 1);
}

QTEST_MAIN(TstSessionEnd)
#include "tst_sessionend.moc"
