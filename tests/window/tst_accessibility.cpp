// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/FormDriver.h"
#include "support/OpenAlarms.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QAccessible>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

// What an assistive tool reads of the windows and what it may do there: what the mouse may, no more
// and no less. The tool's calls go through the accessibility interfaces, as the AT-SPI bridge makes them.
namespace {
using Fixtures::Daily;
using Fixtures::Once;
using Fixtures::WithPrompt;

// The window with two alarms listed and none selected.
struct Window : WindowFixture {
    // The tests address the alarms by position: row 0 is the one-time alarm and row 1 the daily
    // one.
    Window()
    {
        OpenAlarms(dlg, fake,
            Fixtures::Alarms(
                { Once("03/07/2004", "08:30:00 AM", "Water the plants"), Daily("09:00:00 PM", "Feed the cat") }));
    }
    // What a user sees of the form and the list.
    QStringList Seen() const
    {
        // Tests compare two of these lists, so a change in anything not listed here goes
        // unnoticed. The order matters too: index 0 is the date, which nothingUnderAnOpenDialog()
        // replaces in its expected copy.
        return { form.Edit(IDC_DATE)->text(), form.Edit(IDC_TIME)->text(), form.Edit(IDC_MESSAGE)->text(),
            form.Edit(IDC_SOUND_FILE)->text(), QString::number(form.Radio(IDC_DAILY)->isChecked()), form.Buttons(),
            QString::number(form.Rows()),
            form.MarkedRows().isEmpty() ? QStringLiteral("none") : QString::number(form.MarkedRows().front()) };
    }
    // Qt keeps the interfaces in a cache of its own and deletes them with their objects, so
    // callers must not delete what they get here.
    QAccessibleInterface* Accessible(int id) const { return QAccessible::queryAccessibleInterface(dlg.Control(id)); }
    QAccessibleTableInterface* Table() const { return Accessible(IDC_ALARM_LIST)->tableInterface(); }
    // The File or Help menu's item for a command, as a screen reader walks the menu bar.
    QAccessibleInterface* MenuItem(int command) const
    {
        // Each entry of the bar is an action that carries its popup menu. The walk goes through
        // the accessible children and not through the menu's own actions, so an item that the
        // accessible tree lacks is not found.
        for (QAction* popup : dlg.MenuBar()->actions()) {
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(popup->menu());
            for (int i = 0; i < menu->childCount(); ++i) {
                if (const auto* action = qobject_cast<QAction*>(menu->child(i)->object());
                    action && action->data().toInt() == command)
                    return menu->child(i);
            }
        }
        return nullptr;
    }

    // The base class is built first, so dlg exists when the driver is bound to it, and the driver
    // is ready before the constructor's body runs.
    FormDriver form { dlg };
};

// The title is compared exactly and the first match wins. The result is null when no box has that
// title.
QGroupBox* GroupBox(const CAlarmDlg& dlg, const QString& title)
{
    for (QGroupBox* box : dlg.findChildren<QGroupBox*>()) {
        if (box->title() == title)
            return box;
    }
    return nullptr;
}

// Each relation is a pair of the other interface and the kind. Comparing pointers is enough
// because Qt's cache gives the same interface for the same widget.
bool Related(QAccessibleInterface* from, QAccessible::Relation relation, QAccessibleInterface* to)
{
    for (const auto& [other, kind] : from->relations(relation)) {
        if (other == to && kind == relation)
            return true;
    }
    return false;
}

// Some targets share a widget and differ in the way in: MessageFocus uses the message box's
// actions and MessageText its text calls, while ListRow asks the table and ListCell one of its
// cells.
enum class Target { Logs, Clear, FileNew, OnceRadio, SnoozeList, MessageFocus, MessageText, ListRow, ListCell };
}

// Test data is stored in QVariant, so the enum has to be declared to Qt's type system. The macro
// specialises a Qt template and must therefore stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Target)

class TstAccessibility : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void nothingUnderAnOpenDialog_data();
    void nothingUnderAnOpenDialog();
    void viewerUnderAPromptTakesNothing();
    void pickingARowIsAClickOnIt_data();
    void pickingARowIsAClickOnIt();
    void groupBoxesLabelTheirControls_data();
    void groupBoxesLabelTheirControls();
    void menuItemsReadAsShown_data();
    void menuItemsReadAsShown();
    void promptSaysItsReminder_data();
    void promptSaysItsReminder();
};

// Runs after each row, when the row's local windows are already destroyed. A top-level widget
// still present has outlived its test and would disturb the next one.
void TstAccessibility::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstAccessibility::nothingUnderAnOpenDialog_data()
{
    // The action matters only to the rows that go through the action interface. MessageText uses
    // the text calls and ListRow the table's selectRow(), so neither reads it.
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("action");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QTest::newRow("Logs: no second viewer") << Target::Logs << press;
    QTest::newRow("Clear: the list stays") << Target::Clear << press;
    QTest::newRow("File > New: no question, nothing reset") << Target::FileNew << press;
    QTest::newRow("Once: the form keeps its date") << Target::OnceRadio << toggle;
    QTest::newRow("snooze interval: the list stays closed") << Target::SnoozeList << press;
    QTest::newRow("message box: the focus stays")
        << Target::MessageFocus << QAccessibleActionInterface::setFocusAction();
    QTest::newRow("message box: no text goes in") << Target::MessageText << QString();
    QTest::newRow("alarm list: no row is picked") << Target::ListRow << QString();
    QTest::newRow("alarm list's cell: no row is picked") << Target::ListCell << toggle;
}

// The attempts must happen while the viewer is open, so they run in a callback that the fake modal
// layer calls in place of a user. Once the viewer has closed, the window is compared with the
// snapshot taken before.
void TstAccessibility::nothingUnderAnOpenDialog()
{
    QFETCH(Target, target);
    QFETCH(QString, action);
    Window w;
    const QStringList before = w.Seen();
    // Set on the last line of the callback. A failed QVERIFY in there only leaves the lambda, so
    // the check of this flag after the press also catches a callback that stopped early or never
    // ran.
    bool viewerTakesPresses = false;
    // What the tool does while the log viewer is open over the window.
    const auto whileViewerOpen = [&](CMyDialog& viewer) {
        QAccessibleInterface* control = nullptr;
        switch (target) {
        case Target::Logs:
            control = w.Accessible(IDC_LOGS);
            break;
        case Target::Clear:
            control = w.Accessible(IDC_CLEAR);
            break;
        case Target::FileNew:
            control = w.MenuItem(ID_FILE_NEW);
            break;
        case Target::OnceRadio:
            // The test types this date itself, not the tool. If the Once button took effect and
            // put in another date, the comparison at the end would show it.
            w.form.Type(IDC_DATE, QStringLiteral("12/24/2030"));
            control = w.Accessible(IDC_ONCE);
            break;
        case Target::SnoozeList:
            control = w.Accessible(IDC_SNOOZE_TIME);
            break;
        case Target::MessageFocus:
        case Target::MessageText:
            control = w.Accessible(IDC_MESSAGE);
            break;
        case Target::ListRow:
            // The table refuses in the call itself. No control is set, so the block after the
            // switch is skipped for this target.
            QVERIFY(!w.Table()->selectRow(1));
            break;
        case Target::ListCell:
            control = w.Table()->cellAt(1, 2);
            break;
        }
        if (control) {
            QVERIFY(control->state().disabled);
            if (target == Target::MessageText) {
                // Each refusal is logged with its cause.
                QLoggingCategory::setFilterRules(QStringLiteral("belvane.desktop.debug=true"));
                // The log message is at debug level, so its category has to be switched on first.
                // The guard resets the rules on every way out of this block, including a failed
                // check.
                const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
                // One message is expected for replaceText() and one for setText(). Qt Test fails
                // the test if an expected message does not arrive, so both calls must be refused
                // and logged.
                for (int i = 0; i < 2; ++i)
                    QTest::ignoreMessage(QtDebugMsg,
                        "An assistive tool's typed text on Alarm Message was refused: the window \"Alert Logs\" is "
                        "open over it");
                control->editableTextInterface()->replaceText(0, 0, QStringLiteral("typed by a tool"));
                control->setText(QAccessible::Value, QStringLiteral("set by a tool"));
            } else {
                // Not offered, so the tool's call fails; taken anyway, it does nothing.
                QVERIFY(!control->actionInterface()->actionNames().contains(action));
                control->actionInterface()->doAction(action);
            }
        }
        // A row picked by a tool is clicked only later, from the event loop. Delivering the posted
        // events while the viewer is still in front brings out any such delayed effect.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QApplication::activeModalWidget(), &viewer);
        QVERIFY(w.dlg.focusWidget() != w.form.Edit(IDC_MESSAGE));
        // The viewer in front takes the tool's press as it takes the mouse's.
        QAccessibleInterface* close = QAccessible::queryAccessibleInterface(viewer.cancelButton);
        viewerTakesPresses
            = close->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
    };
    // The callback has to be queued before the press, because the press opens the viewer and the
    // queued callback is what answers it.
    w.fake.modal.QueueDialog([&](QDialog& dialog) {
        whileViewerOpen(Prompt(dialog));
        return int(QDialog::Rejected);
    });
    w.form.Press(IDC_LOGS);
    // Delivers whatever is still posted after the viewer has closed, so an action that was only
    // put off would also show in the checks below.
    QCoreApplication::sendPostedEvents();

    QVERIFY(viewerTakesPresses);
    // A single title shows that the tool's press on Logs opened no second viewer, and an empty
    // list of questions shows that nothing asked the user for confirmation.
    QCOMPARE(w.fake.modal.dialogTitles, QStringList { QStringLiteral("Alert Logs") });
    QVERIFY(w.fake.messages.questions.isEmpty());
    QVERIFY(!w.form.Combo(IDC_SNOOZE_TIME)->view()->isVisible());
    QStringList expected = before;
    // Only in this row did the test itself change the form, so the typed date replaces the one in
    // the snapshot.
    if (target == Target::OnceRadio)
        expected[0] = QStringLiteral("12/24/2030");
    QCOMPARE(w.Seen(), expected);
}

void TstAccessibility::viewerUnderAPromptTakesNothing()
{
    // The same rule for every window: an alarm's prompt opens over the log viewer.
    WindowFixture w;
    // The clock starts 1.5 seconds before the alarm is due. Advancing by 2000 takes it from
    // 07:59:58.5 to 08:00:00.5, just past 08:00:00.
    w.fake.SetLocalTime(2024, 7, 3, 7, 59, 58, 500);
    OpenAlarms(w.dlg, w.fake, Fixtures::Alarms({ WithPrompt(Once("07/03/2024", "08:00:00 AM", "Water the plants")) }));
    CMyDialog* viewer = nullptr;
    // Both flags start at the value that fails the test, so a second callback that never ran could
    // not pass unnoticed.
    bool updateOffered = true;
    bool viewerStayedOpen = false;
    QString textUnderPrompt;
    // Callbacks are used in the order they are queued. This one runs as the viewer opens, and
    // moving the clock makes the alarm's prompt open inside it, which runs the second callback.
    // The viewer is therefore still open while the second one uses the pointer.
    w.fake.modal.QueueDialog([&](QDialog& dialog) {
        viewer = &Prompt(dialog);
        w.fake.Advance(2000);
        return int(QDialog::Rejected);
    });
    w.fake.modal.QueueDialog([&](QDialog&) {
        QAccessibleInterface* update = QAccessible::queryAccessibleInterface(viewer->okButton);
        updateOffered = update->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
        // The press is made although it was not offered, since a tool can call an action without
        // asking for the list first.
        update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(viewer->textEdit);
        text->editableTextInterface()->insertText(0, QStringLiteral("typed by a tool"));
        // Events are delivered before the text and the visibility are read, so a delayed edit or
        // close would be seen.
        QCoreApplication::sendPostedEvents();
        textUnderPrompt = viewer->textEdit->toPlainText();
        viewerStayedOpen = viewer->isVisible();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w.dlg.Control(IDC_LOGS), Qt::LeftButton);

    QVERIFY(w.fake.modal.AllAnswersUsed());
    // The order shows the nesting: the viewer was opened first and the prompt came up over it.
    QCOMPARE(w.fake.modal.dialogTitles, QStringList({ "Alert Logs", "Auto Alert Message" }));
    QVERIFY(!updateOffered);
    QCOMPARE(textUnderPrompt, QString());
    QVERIFY(viewerStayedOpen);
}

void TstAccessibility::pickingARowIsAClickOnIt_data()
{
    // byCell chooses the way in: the table's selectRow(), or the toggle action of one cell in the
    // row. Both have to end in the same state as a mouse click.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byCell");
    QTest::newRow("the table's row selection, first row") << 0 << false;
    QTest::newRow("the table's row selection, daily alarm") << 1 << false;
    QTest::newRow("a cell's toggle, daily alarm's message") << 1 << true;
}

void TstAccessibility::pickingARowIsAClickOnIt()
{
    QFETCH(int, row);
    QFETCH(bool, byCell);
    // This second window gets the real click and serves as the reference. The expected state comes
    // from the mouse's own path, so no form values need to be written down here.
    Window clicked;
    clicked.form.ClickRow(row);

    Window w;
    const QStringList before = w.Seen();
    if (byCell) {
        // Column 2 holds the message. Toggling that one cell must pick the whole row, as a click
        // on it does.
        QAccessibleInterface* cell = w.Table()->cellAt(row, 2);
        QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    } else {
        QVERIFY(w.Table()->selectRow(row));
    }
    // The tool's call has returned; the click comes from the event loop.
    QCOMPARE(w.Seen(), before);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.Seen(), clicked.Seen());
    // Seen() covers what the user sees, while this and the next check cover what the tool reads
    // back. The selection must hold exactly the one row.
    QCOMPARE(w.Table()->selectedRows(), QList<int> { row });
    QVERIFY(w.Table()->cellAt(row, 0)->state().selected);

    // No row beyond the list, and the single selection cannot be emptied.
    QVERIFY(!w.Table()->selectRow(w.form.Rows()));
    QVERIFY(!w.Table()->unselectRow(row));
}

void TstAccessibility::groupBoxesLabelTheirControls_data()
{
    // Frequency and Kill Time appear in both roles: as the frame around a control, and as a framed
    // box inside a larger group.
    QTest::addColumn<int>("id"); // 0: the group box below
    QTest::addColumn<QString>("inner"); // a group box inside the group
    QTest::addColumn<QString>("group");
    QTest::newRow("Once in Frequency") << IDC_ONCE << QString() << "Frequency";
    QTest::newRow("the snooze interval in Snooze Control") << IDC_SNOOZE_TIME << QString() << "Snooze Control";
    QTest::newRow("the kill time in Kill Time") << IDC_KILL_TIME << QString() << "Kill Time";
    QTest::newRow("the date box in Time Settings") << IDC_DATE << QString() << "Time Settings";
    QTest::newRow("\"...\" in Alarm Music File") << IDC_BROWSE_SOUND << QString() << "Alarm Music File";
    QTest::newRow("the list in Alarms") << IDC_ALARM_LIST << QString() << "Alarms";
    QTest::newRow("Frequency in Alarms Configurations") << 0 << "Frequency"
                                                        << "Alarms Configurations";
    QTest::newRow("Kill Time in Alarm Event Options") << 0 << "Kill Time"
                                                      << "Alarm Event Options";
}

void TstAccessibility::groupBoxesLabelTheirControls()
{
    QFETCH(int, id);
    QFETCH(QString, inner);
    QFETCH(QString, group);
    Window w;
    // A nonzero id names a control of the dialog. With 0, the group box titled by inner takes the
    // control's place, so nested boxes go through the same checks.
    QWidget* control = id ? w.dlg.Control(id) : GroupBox(w.dlg, inner);
    QGroupBox* box = GroupBox(w.dlg, group);
    QVERIFY(control && box);
    QAccessibleInterface* framed = QAccessible::queryAccessibleInterface(control);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(frame->text(QAccessible::Name), group);
    // The kind names the part played by the other end: seen from the control, the frame is its
    // Label, and seen from the frame, the control is what is Labelled. Both directions are checked
    // because a tool may start from either.
    QVERIFY(Related(framed, QAccessible::Label, frame));
    QVERIFY(Related(frame, QAccessible::Labelled, framed));
    // Only the innermost frame labels a control.
    if (QGroupBox* outer = GroupBox(w.dlg, QStringLiteral("Alarms Configurations")); outer != box)
        QVERIFY(!Related(QAccessible::queryAccessibleInterface(outer), QAccessible::Labelled, framed));
}

void TstAccessibility::menuItemsReadAsShown_data()
{
    // The names are expected without a mnemonic mark or the shortcut, but with the three dots
    // where the menu shows them. The shortcut is read separately, as the accelerator.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("New") << ID_FILE_NEW << "New"
                         << "Ctrl+N";
    QTest::newRow("Save As") << ID_FILE_SAVEAS << "Save As..."
                             << "Ctrl+Shift+S";
    QTest::newRow("Save Logs As") << ID_FILE_SAVELOGSAS << "Save Logs As..."
                                  << "Ctrl+Shift+L";
    QTest::newRow("Exit") << ID_FILE_EXIT << "Exit"
                          << "Ctrl+X";
    QTest::newRow("About") << ID_HELP_ABOUT << "About..."
                           << "Ctrl+F1";
}

void TstAccessibility::menuItemsReadAsShown()
{
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, shortcut);
    Window w;
    QAccessibleInterface* item = w.MenuItem(command);
    QVERIFY(item);
    QCOMPARE(item->text(QAccessible::Name), name);
    // The expected shortcut is converted to the platform's native text, so the comparison does not
    // depend on how the platform spells its keys.
    QCOMPARE(item->text(QAccessible::Accelerator), QKeySequence(shortcut).toString(QKeySequence::NativeText));
}

void TstAccessibility::promptSaysItsReminder_data()
{
    // With a message, the due time follows it in brackets. Without one, the due time stands alone,
    // so the description is not left empty.
    QTest::addColumn<bool>("autoAlert");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::newRow("Auto Alert, as it rings") << true << QByteArray("Water the plants") << "Auto Alert Message"
                                             << "Water the plants (07/03/2024 at 08:00:00 AM)";
    QTest::newRow("Stop Alarm") << false << QByteArray("Water the plants") << "Alarm Message"
                                << "Water the plants (07/03/2024 at 08:00:00 AM)";
    QTest::newRow("no message: when it was due") << true << QByteArray() << "Auto Alert Message"
                                                 << "07/03/2024 at 08:00:00 AM";
}

void TstAccessibility::promptSaysItsReminder()
{
    QFETCH(bool, autoAlert);
    QFETCH(QByteArray, message);
    QFETCH(QString, title);
    QFETCH(QString, description);
    WindowFixture w;
    // The clock stands at 07:59:58.5, so the advance by 2000 below passes the alarm's time by half
    // a second.
    w.fake.SetLocalTime(2024, 7, 3, 7, 59, 58, 500);
    const AlarmEvent alarm = Once("07/03/2024", "08:00:00 AM", message);
    OpenAlarms(w.dlg, w.fake, Fixtures::Alarms({ autoAlert ? WithPrompt(alarm) : alarm }));
    QString heard;
    QString shownTitle;
    // This has to be queued before the clock moves, because with Auto Alert the prompt opens
    // during Advance(). The title and description are copied while the prompt exists and compared
    // afterwards, where a failed check ends the test itself.
    w.fake.modal.QueueDialog([&](QDialog& prompt) {
        shownTitle = prompt.windowTitle();
        heard = QAccessible::queryAccessibleInterface(&prompt)->text(QAccessible::Description);
        return int(QDialog::Rejected);
    });
    w.fake.Advance(2000);
    // An alarm without Auto Alert opens no prompt when it falls due. Its prompt comes from the
    // Stop Alarm button, which is pressed only after the clock has passed the alarm's time.
    if (!autoAlert)
        QTest::mouseClick(w.dlg.Control(IDC_STOP_ALARM), Qt::LeftButton);
    QVERIFY(w.fake.modal.AllAnswersUsed());
    QCOMPARE(shownTitle, title);
    QCOMPARE(heard, description);
}

// The tests build real widgets and send mouse clicks, so they need the QApplication that this
// macro creates. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
