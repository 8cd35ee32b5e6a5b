// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "ui/DialogTemplate.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {
// Shows the prompt as a modal run does and makes it the active window, so keys go where a user's
// keys would go.
void Open(CMyDialog& prompt)
{
    // Shown without running a modal loop, so control comes back and the test can send keys while
    // the prompt is open.
    prompt.show();
    QApplication::setActiveWindow(&prompt);
}

void Type(QWidget* widget, const QString& keys)
{
    QTest::keyClicks(widget, keys);
}
}

// Works on the prompt as its user and its caller see it: keys and clicks go in, and the dialog
// result and the text field come out. The text field is a byte string with CR LF line breaks that
// follows the edit control as it changes.
class TstPrompt : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void captions_data();
    void captions();
    void laidOutFromTemplate141();
    void enterAtOnceAnswersOk();
    void enterInTheTextMakesANewLine();
    void tabMovesOnWithoutTypingATab();
    void cancelAnswers_data();
    void cancelAnswers();
    void textFollowsEveryEditAtOnce();
    void lineBreaks_data();
    void lineBreaks();
    void emptyTextReadsBackEmpty();
    void runsModallyThroughThePlatform();
    void accessiblePressAnswersBeforeTheButtonActs_data();
    void accessiblePressAnswersBeforeTheButtonActs();
};

// The prompts are local to the tests and gone by now, so a top-level widget that remains was
// leaked.
void TstPrompt::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The caller passes captions as bytes, and an empty one is replaced by the standard word. The name
// column is separate from the shown text because the two differ when a caption has a mnemonic.
void TstPrompt::captions_data()
{
    QTest::addColumn<QByteArray>("ok");
    QTest::addColumn<QByteArray>("cancel");
    QTest::addColumn<QString>("okShown");
    QTest::addColumn<QString>("cancelShown");
    QTest::addColumn<QString>("okName");
    QTest::newRow("the caller's captions") << QByteArray("Remind Later") << QByteArray("End Reminder") << "Remind Later"
                                           << "End Reminder"
                                           << "Remind Later";
    QTest::newRow("empty OK caption shows OK") << QByteArray() << QByteArray("Close Logs") << "OK"
                                               << "Close Logs"
                                               << "OK";
    QTest::newRow("empty Cancel caption shows Cancel") << QByteArray("Update Logs") << QByteArray() << "Update Logs"
                                                       << "Cancel"
                                                       << "Update Logs";
    // The button keeps the ampersand in its text, where Qt takes it as the mnemonic marker. A
    // screen reader must get the name without it.
    QTest::newRow("a mnemonic is not part of the accessible name")
        << QByteArray("&Remind Later") << QByteArray("End Reminder") << "&Remind Later"
        << "End Reminder"
        << "Remind Later";
}

void TstPrompt::captions()
{
    QFETCH(QByteArray, ok);
    QFETCH(QByteArray, cancel);
    QFETCH(QString, okShown);
    QFETCH(QString, cancelShown);
    QFETCH(QString, okName);
    CMyDialog prompt("Auto Alert Message", "Take the pills", ok, cancel);
    QCOMPARE(prompt.windowTitle(), QStringLiteral("Auto Alert Message"));
    QCOMPARE(prompt.okButton->text(), okShown);
    QCOMPARE(prompt.cancelButton->text(), cancelShown);
    QCOMPARE(prompt.okButton->accessibleName(), okName);
    // No row gives the Cancel caption a mnemonic, so its name and its text are the same.
    QCOMPARE(prompt.cancelButton->accessibleName(), cancelShown);
    // The edit has no label of its own, so it takes the title of the window as its name.
    QCOMPARE(prompt.textEdit->accessibleName(), QStringLiteral("Auto Alert Message"));
    QCOMPARE(prompt.textEdit->toPlainText(), QStringLiteral("Take the pills"));
}

void TstPrompt::laidOutFromTemplate141()
{
    CMyDialog prompt("Alert Logs", "", "Update Logs", "Close Logs");
    // The template is in dialog units, which grow with the font. Converting with the prompt's own
    // font makes the test hold at whatever font the machine uses.
    const DialogUnits units(prompt.font());
    QCOMPARE(prompt.size(), QSize(units.X(258), units.Y(98)));
    // In dialog units the buttons span 53 to 127 and 130 to 204, 3 apart and nearly centred in the
    // width of 258. The edit ends at 7 + 244 = 251, and the buttons at 77 + 14 = 91 of 98, which
    // leaves a margin of 7 on the right and at the bottom.
    QCOMPARE(prompt.okButton->geometry(), units.Rect(53, 77, 74, 14));
    QCOMPARE(prompt.cancelButton->geometry(), units.Rect(130, 77, 74, 14));
    QCOMPARE(prompt.textEdit->geometry(), units.Rect(7, 7, 244, 65));
    QVERIFY(prompt.okButton->isDefault());
    QCOMPARE(prompt.textEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TstPrompt::enterAtOnceAnswersOk()
{
    CMyDialog prompt("Auto Alert Message", "Take the pills", "Remind Later", "End Reminder");
    Open(prompt);
    // OK has the focus from the start, not the text, so that Enter answers at once instead of
    // changing the message.
    QCOMPARE(QApplication::focusWidget(), prompt.okButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!prompt.isVisible());
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
    // Nothing was typed, so the caller gets its own text back.
    QCOMPARE(prompt.text, QByteArray("Take the pills"));
}

void TstPrompt::enterInTheTextMakesANewLine()
{
    CMyDialog prompt("Auto Alert Message", "Take", "Remind Later", "End Reminder");
    Open(prompt);
    prompt.textEdit->setFocus();
    // Keys go in at the cursor, so it is moved behind the existing text first.
    prompt.textEdit->moveCursor(QTextCursor::End);
    QTest::keyClick(prompt.textEdit, Qt::Key_Return);
    Type(prompt.textEdit, QStringLiteral("the pills"));
    QVERIFY(prompt.isVisible());
    // The edit breaks the line with a single character; the text field must have CR LF there.
    QCOMPARE(prompt.text, QByteArray("Take\r\nthe pills"));
    // The Enter key of the number pad is a different key code in Qt and must make a new line too,
    // not press the default button.
    QTest::keyClick(prompt.textEdit, Qt::Key_Enter);
    QVERIFY(prompt.isVisible());
    prompt.okButton->click();
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
    // The second line break is at the end of the text and must not be trimmed.
    QCOMPARE(prompt.text, QByteArray("Take\r\nthe pills\r\n"));
}

void TstPrompt::tabMovesOnWithoutTypingATab()
{
    CMyDialog prompt("Alarm Message", "Wake up", "Remind Later", "End Reminder");
    Open(prompt);
    // The tab order of the template: OK, Cancel, the text, and round again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), prompt.cancelButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), prompt.textEdit);
    // An edit control would normally take Tab as a character. Here it must move the focus on, and
    // the text checked below must have no tab in it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), prompt.okButton);
    QCOMPARE(prompt.text, QByteArray("Wake up"));
    prompt.reject();
}

// Four ways to leave the prompt without agreeing, which the caller must not be able to tell apart:
// each gives Rejected.
void TstPrompt::cancelAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Esc while typing") << "esc in text";
    QTest::newRow("Esc on OK") << "esc on ok";
    QTest::newRow("close box") << "close";
}

void TstPrompt::cancelAnswers()
{
    QFETCH(QString, how);
    CMyDialog prompt("Auto Alert Message", "Take the pills", "Remind Later", "End Reminder");
    Open(prompt);
    if (how == QLatin1String("button")) {
        prompt.cancelButton->click();
    } else if (how == QLatin1String("esc in text")) {
        // The focus is in the edit here, so Esc has to get past it to reach the dialog.
        prompt.textEdit->setFocus();
        QTest::keyClick(prompt.textEdit, Qt::Key_Escape);
    } else if (how == QLatin1String("esc on ok")) {
        QTest::keyClick(prompt.okButton, Qt::Key_Escape);
    } else {
        prompt.close();
    }
    QVERIFY(!prompt.isVisible());
    QCOMPARE(prompt.result(), int(QDialog::Rejected));
}

void TstPrompt::textFollowsEveryEditAtOnce()
{
    CMyDialog prompt("Alert Logs", "A", "Update Logs", "Close Logs");
    Open(prompt);
    prompt.textEdit->setFocus();
    prompt.textEdit->moveCursor(QTextCursor::End);
    Type(prompt.textEdit, QStringLiteral("B"));
    // The field is up to date after each key, while the prompt is still open. It does not wait for
    // OK.
    QCOMPARE(prompt.text, QByteArray("AB"));
    QTest::keyClick(prompt.textEdit, Qt::Key_Backspace);
    QTest::keyClick(prompt.textEdit, Qt::Key_Backspace);
    // Deleting everything gives an empty text, not the one the prompt was opened with.
    QCOMPARE(prompt.text, QByteArray());
    // Whatever closes it, text is what the edit held; the caller decides whether to use it.
    prompt.reject();
    QCOMPARE(prompt.text, QByteArray());
}

// The lines column is what the edit shows, one string for each line. The last column is the text
// handed back after an X is typed at the end, which shows what a round trip through the edit does
// to the bytes.
void TstPrompt::lineBreaks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("afterTypingX");
    QTest::newRow("log entries: CR LF shows as a line break")
        << QByteArray("A\r\n\r\nB") << QStringList { "A", "", "B" } << QByteArray("A\r\n\r\nBX");
    // Unedited, this text comes back with its single line feed. Once an X is typed the whole text
    // is rebuilt from the edit, and the break becomes CR LF.
    QTest::newRow("a line feed alone also breaks the line; an edit hands back CR LF")
        << QByteArray("A\nB") << QStringList { "A", "B" } << QByteArray("A\r\nBX");
    QTest::newRow("8-bit text is UTF-8") << QByteArray("Caf\xc3\xa9")
                                         << QStringList { QString::fromUtf8("Caf\xc3\xa9") }
                                         << QByteArray("Caf\xc3\xa9X");
    // Bytes that cannot be shown as they are appear as the character U+F700 plus the byte: E9 as
    // U+F7E9 and 0D as U+F70D. An edit turns them back into the same bytes, so nothing is lost.
    QTest::newRow("Latin-1 and a lone CR show escaped and come back as they were")
        << QByteArray("Caf\xe9\rB") << QStringList { QStringLiteral(u"Caf\uf7e9\uf70dB") } << QByteArray("Caf\xe9\rBX");
    // The break at the end opens an empty second line, and the X goes there.
    QTest::newRow("trailing line break") << QByteArray("A\r\n") << QStringList { "A", "" } << QByteArray("A\r\nX");
}

void TstPrompt::lineBreaks()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, afterTypingX);
    {
        // The first of two prompts with the same text, in a block of its own so that it is gone
        // before the second opens. This one is answered without an edit.
        CMyDialog prompt("Alert Logs", text, "Update Logs", "Close Logs");
        QStringList shown;
        // Reads the lines from the document's blocks, so a CR left in a line would show in the
        // comparison.
        for (QTextBlock block = prompt.textEdit->document()->begin(); block.isValid(); block = block.next())
            shown.push_back(block.text());
        QCOMPARE(shown, lines);
        // Not edited: the caller gets back exactly what it gave, so "Update Logs" changes nothing.
        Open(prompt);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
        QCOMPARE(prompt.text, text);
    }
    // A fresh prompt, because one typed character is enough to have the text rebuilt from the
    // edit.
    CMyDialog prompt("Alert Logs", text, "Update Logs", "Close Logs");
    Open(prompt);
    prompt.textEdit->moveCursor(QTextCursor::End);
    Type(prompt.textEdit, QStringLiteral("X"));
    QCOMPARE(prompt.text, afterTypingX);
    prompt.accept();
}

void TstPrompt::emptyTextReadsBackEmpty()
{
    CMyDialog prompt("Alert Logs", "", "Update Logs", "Close Logs");
    QCOMPARE(prompt.textEdit->toPlainText(), QString());
    Open(prompt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(prompt.result(), int(QDialog::Accepted));
    QCOMPARE(prompt.text, QByteArray());
}

void TstPrompt::runsModallyThroughThePlatform()
{
    FakePlatform fake;
    QWidget owner;
    owner.show();
    // Set inside the queued answer, since the dialog is only open while that runs and the check
    // after DoModal would come too late.
    bool ownerBlocked = false;
    // The queued answers are used in order, one for each DoModal. What they return becomes the
    // dialog's result.
    fake.modal.QueueDialog([&](QDialog& dialog) {
        ownerBlocked = QApplication::activeModalWidget() == &dialog;
        return int(QDialog::Accepted);
    });
    fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); });
    CMyDialog first("Alarm Message", "Wake up", "Remind Later", "End Reminder");
    // DoModal translates the result of Qt's dialog: Accepted becomes IDOK and Rejected becomes
    // IDCANCEL.
    QCOMPARE(first.DoModal(fake.modal), IDOK);
    QVERIFY(ownerBlocked);
    CMyDialog second("Alarm Message", "Wake up", "Remind Later", "End Reminder");
    QCOMPARE(second.DoModal(fake.modal), IDCANCEL);
    QCOMPARE(fake.modal.dialogTitles, (QStringList { "Alarm Message", "Alarm Message" }));
}

// Both buttons are pressed through the accessibility interface, as a screen reader does it, and
// must give the same results as a click.
void TstPrompt::accessiblePressAnswersBeforeTheButtonActs_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("result");
    QTest::newRow("Remind Later") << true << int(QDialog::Accepted);
    QTest::newRow("End Reminder") << false << int(QDialog::Rejected);
}

// The tool's call returns while the prompt is still open; the answer follows from the event loop.
void TstPrompt::accessiblePressAnswersBeforeTheButtonActs()
{
    QFETCH(bool, ok);
    QFETCH(int, result);
    CMyDialog prompt("Auto Alert Message", "Wake up", "Remind Later", "End Reminder");
    Open(prompt);
    QPushButton* button = ok ? prompt.okButton : prompt.cancelButton;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface && iface->actionInterface());
    // Neither caption has a mnemonic here, so the accessible name equals the text on the button.
    QCOMPARE(iface->text(QAccessible::Name), button->text());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(prompt.isVisible());
    // The press was only posted as an event. Delivering the posted events carries it out, and only
    // then does the prompt close with its result.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!prompt.isVisible());
    QCOMPARE(prompt.result(), result);
}

QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
