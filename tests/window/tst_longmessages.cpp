// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/TestAccess.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using Access = CAlarmDlgTestAccess;

namespace {
// Used both for the file that is opened and for the one expected after saving, so the two can be
// compared byte by byte. The message may hold a lone CR but no CR LF, which would end the field
// early.
QByteArray ListFile(const QByteArray& time, const QByteArray& message)
{
    return "1\r\nDaily\r\n" + time + "\r\n" + message + "\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n1\r\n";
}
}

class TstLongMessages : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void shownCutKeptWhole_data();
    void shownCutKeptWhole();
    void cutCellShowsTheWholeTextAsTooltip_data();
    void cutCellShowsTheWholeTextAsTooltip();
};

void TstLongMessages::shownCutKeptWhole_data()
{
    QTest::addColumn<QByteArray>("message");
    // 16 bytes times 65536 is 1,048,576 bytes; the next row's 11 bytes times 100,000 make
    // 1,100,000.
    QTest::newRow("a megabyte of words") << QByteArray("Take the pills. ").repeated(65536);
    QTest::newRow("Latin-1 bytes and lone CRs throughout") << QByteArray("Caf\xe9\rcr\xe8me ").repeated(100000);
}

// The list and the form show the start of a long message, the alarm keeps all of it through Update,
// and Save writes all of it back.
void TstLongMessages::shownCutKeptWhole()
{
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    Fixtures::WriteFile(path, ListFile("07:30:00 AM", message));
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.show();
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);

    const QAbstractItemModel* rows = qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST))->model();
    const QString listed = rows->index(0, 2).data().toString();
    // 512 characters and the ellipsis at most, out of a million.
    QVERIFY(listed.size() <= 513);
    QVERIFY(listed.endsWith(QChar(0x2026)));

    Access::onListClick(dlg, 0);
    auto* messageEdit = qobject_cast<QLineEdit*>(dlg.Control(IDC_MESSAGE));
    // For the first row the bound is 1,048,576 / 16 = 65,536 characters.
    QVERIFY(messageEdit->text().size() < message.size() / 16);
    QVERIFY(messageEdit->text().endsWith(QChar(0x2026)));
    // Just the time is changed. The box still shows the cut text, so Update has to take the
    // message from the alarm; taking it from the box would lose all but the start.
    qobject_cast<QLineEdit*>(dlg.Control(IDC_TIME))->setText(QStringLiteral("08:30:00 AM"));
    auto* update = qobject_cast<QPushButton*>(dlg.Control(IDC_UPDATE));
    QVERIFY(update->isEnabled());
    update->click();
    QCOMPARE(Access::events(dlg).At(0).message, message);

    dlg.OnCommand(ID_FILE_SAVE, CommandSource::Menu);
    QVERIFY(fake.messages.errors.isEmpty());
    QCOMPARE(Fixtures::ReadFile(path), ListFile("08:30:00 AM", message));

    // What the user types replaces what the box showed.
    messageEdit->setText(QStringLiteral("Short"));
    update->click();
    QCOMPARE(Access::events(dlg).At(0).message, QByteArray("Short"));
}

void TstLongMessages::cutCellShowsTheWholeTextAsTooltip_data()
{
    // The last row's message is 16 bytes times 327,680 (5 << 16), or 5,242,880 bytes. Its tooltip
    // is 16 times 128 = 2048 characters and an ellipsis.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("tooltip"); // "" for none; a trailing ellipsis means "starts with"
    const QByteArray sentence = "Call the plumber about the kitchen tap before the weekend, and ask for a quote";
    QTest::newRow("fits the column: none") << QByteArray("Gym") << QString();
    QTest::newRow("longer than the column: all of it") << sentence << QString::fromLatin1(sentence);
    QTest::newRow("Latin-1 byte: its placeholder, as the list shows it")
        << sentence + " \xe9" << QString::fromLatin1(sentence) + QStringLiteral(" \uf7e9");
    // Five megabytes: the tooltip holds the first two kilobytes and says it goes on.
    QTest::newRow("5 MB: the start of it")
        << QByteArray("Take the pills. ").repeated(5 << 16)
        << QString::fromLatin1(QByteArray("Take the pills. ").repeated(128)) + QChar(0x2026);
}

// Resting the mouse on a message cell shows the whole text when the cell shows it cut, and nothing
// when it shows all of it.
void TstLongMessages::cutCellShowsTheWholeTextAsTooltip()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, tooltip);
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.txt");
    Fixtures::WriteFile(path, ListFile("07:30:00 AM", message));
    FakePlatform fake;
    CAlarmDlg dlg(fake.Get());
    dlg.show();
    fake.fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    auto* list = qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST));
    // A tooltip left from the row before would otherwise be taken for this one's.
    QToolTip::hideText();

    // Column 2 is the message. The event carries the point twice, in the viewport's coordinates
    // and in the screen's, and goes straight to the viewport, so the test need not wait for the
    // mouse to rest.
    const QPoint at = list->visualRect(list->model()->index(0, 2)).center();
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rest);

    // A tooltip may be set as rich text, with markup and escapes; the document turns it back into
    // the text a user reads. With no tooltip visible it stays empty, which equals the null QString
    // of the first row.
    QTextDocument shown;
    shown.setHtml(QToolTip::isVisible() ? QToolTip::text() : QString());
    QCOMPARE(shown.toPlainText(), tooltip);
    QToolTip::hideText();
}

QTEST_MAIN(TstLongMessages)
#include "tst_longmessages.moc"
