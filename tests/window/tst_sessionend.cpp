// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionEnd.h"
#include "platform/desktop/SessionEvents.h"
#include "storage/AlarmFile.h"
#include "support/Fixtures.h"
#include "support/WindowFixture.h"
#include "ui/ResourceIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using Answer = IMessageBoxes::SaveChangesAnswer;

namespace {
// What the session manager's save-yourself asked for and what it was told.
class FakeSessionRequest final : public ISessionRequest {
public:
    explicit FakeSessionRequest(bool interaction)
        : allowsInteraction(interaction)
    {
    }
    bool AllowsInteraction() override { return allowsInteraction; }
    void Cancel() override { cancelled = true; }
    void Release() override { released = true; }
    bool allowsInteraction;
    bool cancelled = false;
    bool released = false;
};

// The window with the program's session-end handling wired as start-up wires it.
struct Window : WindowFixture {
    SessionEnd sessionEnd { dlg, fake.Get() };
    QtSessionEvents events { [this](ISessionRequest& request) { sessionEnd.OnSaveYourself(request); },
        [this] { sessionEnd.OnEnd(); } };

    // The n-th alarm, "Daily" at its own hour (none rings during a test).
    void Add(int n)
    {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.Control(IDC_DAILY)), Qt::LeftButton);
        qobject_cast<QLineEdit*>(dlg.Control(IDC_TIME))
            ->setText(QStringLiteral("%1:00:00 PM").arg(n + 1, 2, 10, QLatin1Char('0')));
        qobject_cast<QLineEdit*>(dlg.Control(IDC_MESSAGE))->setText(QStringLiteral("Alarm %1").arg(n));
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg.Control(IDC_ADD)), Qt::LeftButton);
    }
};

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

private:
    QStringList RecoveryFiles() const;
    std::unique_ptr<QTemporaryDir> dir;
};

void TstSessionEnd::init()
{
    dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", dir->filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir->filePath(QStringLiteral("runtime")).toLocal8Bit());
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("state"))));
    QVERIFY(QDir().mkdir(dir->filePath(QStringLiteral("runtime"))));
    QVERIFY(::chmod(QFile::encodeName(dir->filePath(QStringLiteral("runtime"))).constData(), 0700) == 0);
}

void TstSessionEnd::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Every copy kept, wherever it went.
QStringList TstSessionEnd::RecoveryFiles() const
{
    QStringList found;
    for (const QString& folder : { QStringLiteral("state/belvane"), QStringLiteral("runtime/belvane"), QString() }) {
        const QDir in(dir->filePath(folder));
        for (const QString& name : in.entryList({ QStringLiteral("*unsaved-alarms*") }, QDir::Files | QDir::Hidden))
            found.push_back(in.filePath(name));
    }
    return found;
}

void TstSessionEnd::sessionManagerMessages_data()
{
    QTest::addColumn<QString>("start");
    // add: an alarm through the form; save: a save-yourself without interaction; ask:ANSWER: one
    // that lets the program ask, the question answered so; ctrl+s: Save; die: the manager's Die
    // (the Quit event Qt turns it into); exit[:ANSWER]: Ctrl+X, the session having gone on (a
    // checkpoint, or a shutdown another program cancelled).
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
    if (start == QLatin1String("no place")) {
        // The state folder a file, the runtime folder open to others, and no alarm file chosen.
        Fixtures::WriteFile(dir->filePath(QStringLiteral("state/belvane")), "not a folder");
        QVERIFY(::chmod(QFile::encodeName(dir->filePath(QStringLiteral("runtime"))).constData(), 0755) == 0);
    }

    Window w;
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
        } else if (step == QLatin1String("save") || step.startsWith(QLatin1String("ask:"))) {
            if (!answer.isEmpty())
                w.fake.messages.QueueSaveChanges(AnswerNamed(answer));
            FakeSessionRequest request(!answer.isEmpty());
            w.sessionEnd.OnSaveYourself(request);
            cancelled = cancelled || request.cancelled;
            // Done with the question: the manager may give the next program its turn.
            QCOMPARE(request.released, !answer.isEmpty() && !request.cancelled);
        } else if (step == QLatin1String("die")) {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
            QCoreApplication::processEvents();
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
    const QStringList kept = RecoveryFiles();
    QCOMPARE(kept.size(), recoveryFiles);
    if (!kept.isEmpty())
        QCOMPARE(Fixtures::ReadFile(kept.at(0)), WriteAlarmFile(w.dlg.Events()));
    QCOMPARE(w.dlg.AlarmsModified(), unsavedAfter);
    QCOMPARE(w.fake.app.quitRequested, exitStatus >= 0);
    QCOMPARE(w.fake.app.quitCode, exitStatus);
    // What was saved is on disk; the window never lost an alarm.
    QCOMPARE(w.dlg.Events().Count(), added);
    if (steps.contains(QStringLiteral("ask:Save")))
        QCOMPARE(Fixtures::ReadFile(alarmFile), WriteAlarmFile(w.dlg.Events()));
}

QTEST_MAIN(TstSessionEnd)
#include "tst_sessionend.moc"
