// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPlatform.h"
#include "support/FakePlatform.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Checks that a file dialog carries the right caption, mode and parent window, from both ends. The
// first test runs commands on the window against a fake that records each request and hands back a
// queued answer, so no real dialog opens. The second gives such a request to QtFileDialogs and
// inspects the real dialog from a timer while it is open. The metatype declaration lets the mode
// travel through the data table of the first test.
Q_DECLARE_METATYPE(FileDialogRequest::Mode)

class TstFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void everyCommandNamesItsDialogAndItsWindow_data();
    void everyCommandNamesItsDialogAndItsWindow();
    void dialogShowsItsCaptionOverItsWindow_data();
    void dialogShowsItsCaptionOverItsWindow();

private:
    QTemporaryDir config;
};

// Qt's dialog keeps its settings (the folders visited) in the user's configuration: the test's go
// to a folder of its own, not the home of whoever runs it.
void TstFileDialogs::initTestCase()
{
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

void TstFileDialogs::everyCommandNamesItsDialogAndItsWindow_data()
{
    QTest::addColumn<int>("command"); // a menu command, or a button's id
    QTest::addColumn<QString>("caption");
    QTest::addColumn<FileDialogRequest::Mode>("mode");
    QTest::newRow("File > Open") << ID_FILE_OPEN << "Open" << FileDialogRequest::Mode::Open;
    QTest::newRow("File > Save As") << ID_FILE_SAVEAS << "Save As" << FileDialogRequest::Mode::Save;
    QTest::newRow("File > Save with no file chosen") << ID_FILE_SAVE << "Save As" << FileDialogRequest::Mode::Save;
    QTest::newRow("File > Save Logs As") << ID_FILE_SAVELOGSAS << "Save Logs As" << FileDialogRequest::Mode::Save;
    QTest::newRow("File > Save Logs with no file chosen")
        << ID_FILE_SAVELOGS << "Save Logs As" << FileDialogRequest::Mode::Save;
    QTest::newRow("... (the sound file)") << IDC_BROWSE_SOUND << "Open" << FileDialogRequest::Mode::Open;
}

void TstFileDialogs::everyCommandNamesItsDialogAndItsWindow()
{
    QFETCH(int, command);
    QFETCH(QString, caption);
    QFETCH(FileDialogRequest::Mode, mode);
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.show();
    // A log to save, typed into the viewer and kept.
    fake.modal.QueueDialog([](QDialog& dialog) {
        Prompt(dialog).textEdit->setPlainText(QStringLiteral("A"));
        return int(QDialog::Accepted);
    });
    qobject_cast<QPushButton*>(dlg.Control(IDC_LOGS))->click();

    fake.fileDialogs.Queue(std::nullopt);
    if (auto* button = qobject_cast<QPushButton*>(dlg.Control(command)))
        button->click();
    else
        dlg.OnCommand(command, CommandSource::Menu);

    QCOMPARE(fake.fileDialogs.requests.size(), 1u);
    QCOMPARE(fake.fileDialogs.requests.front().caption, caption);
    QCOMPARE(fake.fileDialogs.requests.front().mode, mode);
    QCOMPARE(fake.fileDialogs.requests.front().parent, &dlg);
}

void TstFileDialogs::dialogShowsItsCaptionOverItsWindow_data()
{
    QTest::addColumn<int>("ownerState"); // 0 shown, 1 minimised, 2 hidden (in the tray)
    QTest::addColumn<bool>("over");
    QTest::newRow("over the shown window") << 0 << true;
    QTest::newRow("a minimised window keeps none") << 1 << false;
    QTest::newRow("a window hidden in the tray keeps none") << 2 << false;
}

// Qt's own dialog, as the program shows it where the desktop offers none: titled, and a child and
// transient of the window that opened it unless the desktop would hide it with that window.
void TstFileDialogs::dialogShowsItsCaptionOverItsWindow()
{
    QFETCH(int, ownerState);
    QFETCH(bool, over);
    QWidget owner;
    // Showing the owner creates its native window; without it windowHandle() would be null in the
    // last comparison.
    owner.show();
    if (ownerState == 1)
        owner.showMinimized();
    else if (ownerState == 2)
        owner.hide();
    QtFileDialogs dialogs;
    QString title;
    // Starts as the owner so that the rows expecting no parent cannot pass on an untouched value.
    QWidget* parent = &owner;
    QWindow* transient = nullptr;
    // Set before Run, which blocks until the dialog closes; the timer fires inside the dialog's
    // own event loop. The values are copied out there, before reject() ends the dialog and makes
    // Run return nullopt.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        transient = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        dialog->reject();
    });
    FileDialogRequest request { FileDialogRequest::Mode::Save, QStringLiteral("Logs.txt"),
        { QStringLiteral("Text files (*.txt)") }, QStringLiteral("Save Logs As"), &owner };

    QCOMPARE(dialogs.Run(request), std::nullopt);
    QCOMPARE(title, QStringLiteral("Save Logs As"));
    QCOMPARE(parent, over ? &owner : nullptr);
    QCOMPARE(transient, over ? owner.windowHandle() : nullptr);
}

QTEST_MAIN(TstFileDialogs)
#include "tst_filedialogs.moc"
