// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "support/OpenAlarms.h"
#include "support/TestAccess.h"
#include "support/WindowFixture.h"
#include "support/WindowReads.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {
using Access = CAlarmDlgTestAccess;

// The window as start-up leaves it: shown on the desktop.
struct ShownWindow : WindowFixture {
    // As the window manager reports a click on the minimise box.
    void Minimise()
    {
        // The flag is added to the current state, so other bits such as maximised survive. A
        // window that is already minimised would see no change here, so tests that minimise twice
        // bring it back to normal in between.
        dlg.setWindowState(dlg.windowState() | Qt::WindowMinimized);
        // The platform's own report of the new state follows.
        QCoreApplication::processEvents();
    }
};
}

class TstTray : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot by its name after each test function, and after each data row of the
    // data-driven ones.
    void cleanup();

    void minimiseHidesBehindOneIcon();
    void leftReleaseRestores();
    void otherNotificationsAreIgnored_data();
    void otherNotificationsAreIgnored();
    void rightReleaseOpensTrayMenu();
    void openTrayMenuIsInTheAccessibilityTree();
    void accessiblePressChoosesTheOpenMenusItem();
    void trayMenuCommands_data();
    void trayMenuCommands();
    void hiddenAgainAfterRestore();
    void alarmDueWhileHiddenLeavesWindowHidden();
    void trayClickUnderThePromptBringsBothBack_data();
    void trayClickUnderThePromptBringsBothBack();
    void withoutTrayMinimiseMinimises();
    void trayGoneWhileHiddenGivesWindowBack();
    void systemMenuAboutItem_data();
    void systemMenuAboutItem();
    void otherSystemCommandsLeaveWindow();
    void hostMenuIsTheTrayMenu();
    void iconStaysWhereMinimiseIsNotReported();
};

void TstTray::cleanup()
{
    // The window is a local of the test function, so it is already destroyed here. A widget still
    // listed was left behind and could disturb the next test.
    QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window or menu outlived its test");
}

void TstTray::minimiseHidesBehindOneIcon()
{
    ShownWindow w;
    w.Minimise();

    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
    // The count matters as well as the shown flag: an icon added twice would still read as shown.
    QCOMPARE(w.fake.tray.adds, 1);
    QCOMPARE(w.fake.tray.tip, QStringLiteral("Belvane"));
    // QIcon has no equality operator, so the cache keys are compared. Two null icons both have key
    // 0 and would pass, hence the null check that follows.
    QCOMPARE(w.fake.tray.icon.cacheKey(), w.dlg.windowIcon().cacheKey());
    QVERIFY(!w.fake.tray.icon.isNull());
}

void TstTray::leftReleaseRestores()
{
    ShownWindow w;
    w.Minimise();

    w.fake.tray.Click(QSystemTrayIcon::Trigger);
    // Window events still waiting are delivered before the checks, so a late state change that hid
    // or minimised the window again would be caught.
    QCoreApplication::processEvents();

    QVERIFY(w.dlg.isVisible());
    QVERIFY(!w.dlg.isMinimized());
    QVERIFY(!w.fake.tray.shown);
    // One delete against the one add of minimising: the icon is taken away, not merely marked as
    // hidden.
    QCOMPARE(w.fake.tray.deletes, 1);
}

void TstTray::otherNotificationsAreIgnored_data()
{
    // The rows are the activation reasons other than Trigger and Context, which restore the window
    // and open the menu in the tests around this one.
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::newRow("left double click") << QSystemTrayIcon::DoubleClick;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown;
}

void TstTray::otherNotificationsAreIgnored()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    ShownWindow w;
    w.Minimise();

    // A menu opened here would fail loudly: none is scripted.
    w.fake.tray.Click(reason);

    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
    // Says directly that no menu was opened, beside the window and the icon being unchanged.
    QVERIFY(w.fake.modal.menuItems.empty());
}

void TstTray::rightReleaseOpensTrayMenu()
{
    ShownWindow w;
    w.Minimise();
    // An arbitrary point away from the origin, so that the position check below passes only if the
    // menu is placed at the cursor and not at a default of (0, 0).
    w.fake.app.cursor = QPoint(612, 745);
    QString defaultItem;
    // Starts with the value the test rejects, so the check fails if the script is not run at all.
    bool windowShownUnderMenu = true;
    // The default item and the window's visibility are read inside the script, while the menu is
    // open; afterwards the menu may no longer exist. The script works on locals of this test by
    // reference, so it must run before the test returns.
    w.fake.modal.QueueMenu([&](QMenu& menu) -> QAction* {
        defaultItem = menu.defaultAction() ? menu.defaultAction()->text() : QString();
        windowShownUnderMenu = w.dlg.isVisible();
        return nullptr; // dismissed
    });

    w.fake.tray.Click(QSystemTrayIcon::Context);

    QCOMPARE(w.fake.modal.menuItems.size(), std::size_t(1));
    // The fake records the items in menu order with "-" for a separator, so both the grouping and
    // the order are checked.
    const QStringList expected { "&Restore", "-", "&View Logs", "-", "A&bout", "-", "&Exit" };
    QCOMPARE(w.fake.modal.menuItems.front(), expected);
    QCOMPARE(w.fake.modal.menuPositions.front(), QPoint(612, 745));
    QCOMPARE(defaultItem, QStringLiteral("&Restore"));
    QVERIFY(!windowShownUnderMenu);
    // Dismissing the menu changes nothing.
    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
}

void TstTray::openTrayMenuIsInTheAccessibilityTree()
{
    ShownWindow w;
    w.Minimise();
    // In Qt's accessibility tree the application object is the root and its top-level windows are
    // the children, so an open menu has to turn up among them.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    // The accessible names of the application's open menus' items, by what a screen reader walks.
    const auto openMenuItems = [application] {
        // Collects texts rather than asserting, because the Qt Test check macros return without a
        // value and cannot be used in a lambda that returns a list.
        QStringList items;
        for (int i = 0; i < application->childCount(); ++i) {
            QAccessibleInterface* child = application->child(i);
            if (!child || child->role() != QAccessible::PopupMenu)
                continue;
            // A screen reader also walks upwards and sideways, so the parent and the index must
            // agree with the child link. A mismatch adds a marker to the list, which makes the
            // comparison fail and shows the reason in its output.
            if (child->parent() != application || application->indexOfChild(child) != i)
                items << QStringLiteral("(not linked back)");
            for (int j = 0; j < child->childCount(); ++j) {
                // Separators have another role and drop out, so the menu's seven entries give four
                // names.
                if (child->child(j)->role() == QAccessible::MenuItem)
                    items << child->child(j)->text(QAccessible::Name);
            }
        }
        return items;
    };
    QStringList whileOpen;
    w.fake.modal.QueueMenu([&](QMenu& menu) -> QAction* {
        menu.popup(QPoint(600, 700)); // as the real menu run shows it
        whileOpen = openMenuItems();
        menu.hide();
        return nullptr;
    });

    // The same walk before and after the click shows that the menu is in the tree just while it is
    // open, and leaves no stale entry behind.
    QCOMPARE(openMenuItems(), QStringList());
    w.fake.tray.Click(QSystemTrayIcon::Context);
    // Accessible names come without the mnemonic marks: "A&bout" in the menu reads as "About"
    // here.
    QCOMPARE(whileOpen, QStringList({ "Restore", "View Logs", "About", "Exit" }));
    QCOMPARE(openMenuItems(), QStringList());
}

// A screen reader's press on an item of the open tray menu is answered while the menu is still open;
// the menu then closes and hands the item on, as a click does.
void TstTray::accessiblePressChoosesTheOpenMenusItem()
{
    ShownWindow w;
    w.Minimise();
    QString item;
    bool answeredWhileOpen = false;
    w.fake.modal.QueueMenu([&](QMenu& menu) -> QAction* {
        // The zero timer fires in the event loop that exec starts below, so the press comes while
        // the menu is really open. Locals captured by reference stay valid because exec does not
        // return before the menu closes.
        QTimer::singleShot(0, &menu, [&] {
            QAccessibleInterface* open = QAccessible::queryAccessibleInterface(&menu);
            QAccessibleInterface* viewLogs
                = open ? open->child(int(menu.actions().indexOf(ActionWithText(menu, "&View Logs")))) : nullptr;
            // Inside the lambda a failed check leaves the lambda alone, not the test function, but
            // it still marks the test as failed.
            QVERIFY(viewLogs && viewLogs->actionInterface());
            // Name and accelerator are joined so that one comparison covers both: "&View Logs" has
            // to give "View Logs" and, from its mnemonic, "Alt+V".
            item = viewLogs->text(QAccessible::Name) + '|' + viewLogs->text(QAccessible::Accelerator);
            viewLogs->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // Read straight after the press, before control returns to the event loop. A menu that
            // closed within doAction would leave this false.
            answeredWhileOpen = menu.isVisible();
            // Should the press not choose the item, the menu closes with none.
            QMetaObject::invokeMethod(
                &menu, [&menu] { menu.close(); }, Qt::QueuedConnection);
        });
        return menu.exec(QPoint(600, 700));
    });
    // Choosing View Logs opens a modal dialog, so its answer has to be waiting before the click.
    w.fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Rejected); });

    w.fake.tray.Click(QSystemTrayIcon::Context);
    QCOMPARE(item, QStringLiteral("View Logs|Alt+V"));
    QVERIFY(answeredWhileOpen);
    QCOMPARE(w.fake.modal.dialogTitles, QStringList { "Alert Logs" });
}

void TstTray::trayMenuCommands_data()
{
    // Each row gives the item to choose and the state expected afterwards; the item texts carry
    // the ampersands because ActionWithText compares them exactly.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialogTitle"); // empty: no dialog
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("quits");
    QTest::newRow("Restore restores") << "&Restore" << QString() << true << false;
    QTest::newRow("About opens the About box, window stays hidden") << "A&bout"
                                                                    << "About Belvane" << false << false;
    QTest::newRow("View Logs opens the viewer, window stays hidden") << "&View Logs"
                                                                     << "Alert Logs" << false << false;
    QTest::newRow("Exit ends the program") << "&Exit" << QString() << false << true;
}

void TstTray::trayMenuCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, dialogTitle);
    QFETCH(bool, windowShown);
    QFETCH(bool, quits);
    ShownWindow w;
    w.Minimise();
    w.fake.modal.QueueMenu(ChooseFromMenu(item));
    bool windowShownUnderDialog = false;
    if (!dialogTitle.isEmpty()) {
        w.fake.modal.QueueDialog([&](QDialog&) {
            windowShownUnderDialog = w.dlg.isVisible();
            return int(QDialog::Rejected);
        });
    }

    w.fake.tray.Click(QSystemTrayIcon::Context);

    QCOMPARE(w.fake.modal.dialogTitles, dialogTitle.isEmpty() ? QStringList() : QStringList { dialogTitle });
    QVERIFY(w.fake.modal.AllAnswersUsed());
    QVERIFY(!windowShownUnderDialog);
    QCOMPARE(w.dlg.isVisible(), windowShown);
    QCOMPARE(w.fake.app.quitRequested, quits);
    if (quits)
        QCOMPARE(w.fake.app.quitCode, 0);
    // The icon stays exactly while the window is hidden and the program runs.
    QCOMPARE(w.fake.tray.shown, !windowShown && !quits);
    QCOMPARE(w.fake.tray.adds, 1);
}

void TstTray::hiddenAgainAfterRestore()
{
    ShownWindow w;
    w.Minimise();
    w.fake.tray.Click(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    w.Minimise();

    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
    // Restoring deletes the icon, so the second minimise has to add a new one, making two adds.
    QCOMPARE(w.fake.tray.adds, 2);
    // No events are processed after this click, so the window must be back by the time the click
    // returns.
    w.fake.tray.Click(QSystemTrayIcon::Trigger);
    QVERIFY(w.dlg.isVisible());
    QVERIFY(!w.dlg.isMinimized());
    QVERIFY(!w.fake.tray.shown);
}

void TstTray::alarmDueWhileHiddenLeavesWindowHidden()
{
    ShownWindow w;
    OpenAlarms(w.dlg, w.fake, Fixtures::Alarms({ Fixtures::WithPrompt(Fixtures::Daily("12:05:15 AM", "Tea")) }));
    w.Minimise();
    bool windowShownUnderPrompt = true;
    bool iconUnderPrompt = false;
    w.fake.modal.QueueDialog([&](QDialog&) {
        windowShownUnderPrompt = w.dlg.isVisible();
        iconUnderPrompt = w.fake.tray.shown;
        return int(QDialog::Rejected); // End Reminder
    });

    w.fake.Advance(10'500); // past the tick of 12:05:19 AM

    QCOMPARE(w.fake.modal.dialogTitles, QStringList { QStringLiteral("Auto Alert Message") });
    QVERIFY(w.fake.players.alarm && w.fake.players.alarm->calls.contains(QStringLiteral("play")));
    QVERIFY(!windowShownUnderPrompt);
    QVERIFY(iconUnderPrompt);
    // The clock went on, and nothing brought the window back.
    QCOMPARE(qobject_cast<QLineEdit*>(w.dlg.Control(IDC_CLOCK_TIME))->text(), QStringLiteral("12:05:19 AM"));
    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
    QCOMPARE(w.fake.tray.adds, 1);
}

void TstTray::trayClickUnderThePromptBringsBothBack_data()
{
    QTest::addColumn<bool>("byMenu"); // "Restore" in the tray menu rather than a left click
    QTest::newRow("left click") << false;
    QTest::newRow("Restore") << true;
}

void TstTray::trayClickUnderThePromptBringsBothBack()
{
    QFETCH(bool, byMenu);
    ShownWindow w;
    Access::setEvents(w.dlg, Fixtures::Alarms({ Fixtures::WithPrompt(Fixtures::Daily("12:05:15 AM", "Tea")) }));
    w.Minimise();
    bool windowShown = false;
    bool promptInFront = false;
    w.fake.modal.QueueDialog([&](QDialog& prompt) {
        // As the real modal run shows it.
        prompt.setWindowModality(Qt::ApplicationModal);
        prompt.show();
        QCoreApplication::processEvents();
        if (byMenu) {
            w.fake.modal.QueueMenu(ChooseFromMenu(QStringLiteral("&Restore")));
            w.fake.tray.Click(QSystemTrayIcon::Context);
        } else {
            w.fake.tray.Click(QSystemTrayIcon::Trigger);
        }
        QCoreApplication::processEvents();
        windowShown = w.dlg.isVisible();
        promptInFront = QApplication::activeWindow() == &prompt;
        prompt.hide();
        return int(QDialog::Rejected);
    });

    w.fake.Advance(6'500);

    QCOMPARE(w.fake.modal.dialogTitles, QStringList { QStringLiteral("Auto Alert Message") });
    QVERIFY(windowShown);
    QVERIFY(promptInFront);
    QVERIFY(!w.fake.tray.shown);
    QVERIFY(w.fake.modal.AllAnswersUsed());
}

void TstTray::withoutTrayMinimiseMinimises()
{
    ShownWindow w;
    w.fake.tray.available = false;
    w.Minimise();

    // Hiding would leave no way back: the window stays on the taskbar, minimised.
    QVERIFY(w.dlg.isVisible());
    QVERIFY(w.dlg.isMinimized());
    QCOMPARE(w.fake.tray.adds, 0);

    // A tray that appears later is used from the next minimise on.
    w.fake.tray.available = true;
    // Clears the minimised flag first; without this the next Minimise would set a state the window
    // already has, and nothing would be reported.
    w.dlg.showNormal();
    w.Minimise();
    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
}

void TstTray::trayGoneWhileHiddenGivesWindowBack()
{
    ShownWindow w;
    w.Minimise();

    // No events are processed between this call and the checks, so the window must respond to the
    // loss of the tray at once.
    w.fake.tray.SetAvailable(false);

    QVERIFY(w.dlg.isVisible());
    // It comes back minimised, the state in which it was hidden, so it is reachable without
    // jumping in front of other windows.
    QVERIFY(w.dlg.isMinimized());
    QVERIFY(!w.fake.tray.shown);
    QCOMPARE(w.fake.tray.adds, 1);

    // The tray's return does not move the window; the next minimise uses it.
    w.fake.tray.SetAvailable(true);
    QVERIFY(w.dlg.isVisible());
    w.dlg.showNormal();
    w.Minimise();
    QVERIFY(!w.dlg.isVisible());
    QVERIFY(w.fake.tray.shown);
}

void TstTray::systemMenuAboutItem_data()
{
    QTest::addColumn<int>("nID");
    QTest::newRow("item 16") << IDM_ABOUTBOX;
    // In Win32 system commands the low four bits are reserved for the system, so the handler has
    // to ignore them: 16 | 7 is 23, and clearing those bits gives 16 again.
    QTest::newRow("item 16, low bits set") << (IDM_ABOUTBOX | 0x7);
}

void TstTray::systemMenuAboutItem()
{
    QFETCH(int, nID);
    ShownWindow w;
    w.fake.modal.QueueDialog([](QDialog&) { return int(QDialog::Accepted); });

    // No desktop here gives the window a system menu, so only the handler can be handed its item.
    Access::onSysCommand(w.dlg, nID);

    QCOMPARE(w.fake.modal.dialogTitles, QStringList { QStringLiteral("About Belvane") });
    QVERIFY(w.dlg.isVisible());
}

void TstTray::otherSystemCommandsLeaveWindow()
{
    ShownWindow w;
    // Minimise is compared as a whole; maximise and its neighbours are the window manager's.
    // System commands reach the window from no desktop here but as a minimise of its state.
    for (int nID : { SC_MINIMIZE | 0x1, 0xF030, 0xF120 })
        Access::onSysCommand(w.dlg, nID);

    QVERIFY(w.dlg.isVisible());
    // No add means that the minimise code with an extra low bit did not hide the window, unlike
    // the About item, which is accepted with low bits set.
    QCOMPARE(w.fake.tray.adds, 0);
    QVERIFY(w.fake.modal.dialogTitles.isEmpty());
}

void TstTray::hostMenuIsTheTrayMenu()
{
    ShownWindow w;
    w.Minimise();
    // Both callbacks are used below, so they are checked first: a tray host that draws the menu
    // itself needs one to fill it and the other to report the choice.
    QVERIFY(w.fake.tray.fillMenu && w.fake.tray.runCommand);
    QMenu menu;
    w.fake.tray.fillMenu(menu);
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList { "&Restore", "-", "&View Logs", "-", "A&bout", "-", "&Exit" }));
    // The default item is compared as an object, so it must be the first entry itself and not
    // another one with the same text.
    QCOMPARE(menu.defaultAction(), menu.actions().front());

    // The host's choice runs as a command of the tray menu.
    w.fake.tray.runCommand(ActionWithText(menu, QStringLiteral("&Restore"))->data().toInt());
    // The choice went back as the number kept in the action's data, so a host can report it
    // without holding on to the QAction.
    QVERIFY(w.dlg.isVisible());
    QVERIFY(!w.fake.tray.shown);
}

void TstTray::iconStaysWhereMinimiseIsNotReported()
{
    ShownWindow w;
    // In this mode the icon is tied to the tray being there, not to the window being hidden: the
    // window stays visible to the end of the test.
    w.fake.tray.staysShown = true;
    w.fake.tray.available = false;
    const auto activationChanges = [&] {
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // here.
        QEvent change(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&w.dlg, &change);
    };

    activationChanges();
    QCOMPARE(w.fake.tray.adds, 0);

    // A tray that comes up later gets the icon at the next change of focus, once.
    w.fake.tray.available = true;
    activationChanges();
    activationChanges();
    // Two changes of focus came after the tray appeared, yet one add is expected: an icon already
    // in place is not added again.
    QCOMPARE(w.fake.tray.adds, 1);
    QVERIFY(w.fake.tray.shown);
    QVERIFY(w.dlg.isVisible());
    QVERIFY(w.fake.tray.fillMenu);
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstTray)
#include "tst_tray.moc"
