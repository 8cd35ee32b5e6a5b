// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "ui/ResourceIds.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <span>

// The menu bar, the accelerators and the routing of commands with their update handlers.

namespace {
// Builds the window's menu bar and brings menu picks and translated key presses together in
// OnCommand, which picks the handler by command id. UpdateCommandState decides whether a command
// is enabled; OnCommand asks it before running a menu or accelerator command, and the two refresh
// methods ask it to grey out actions. CreateMenuBar fills menuCommands, which UpdateMenuBarStates
// later walks, so the bar can be refreshed without opening a popup.
struct MenuItem {
    int command;
    // Qt draws what follows the tab in the shortcut column; it binds no key, as key presses are
    // matched through accelerators.
    const char* text;
};

// Menu 131.
const MenuItem kFileMenu[] = {
    { ID_FILE_NEW, "&New\tCtrl + N" },
    { ID_FILE_OPEN, "&Open...\tCtrl + O" },
    { ID_FILE_SAVE, "&Save\tCtrl + S" },
    { ID_FILE_SAVEAS, "Save &As...\tCtrl + Shift + S" },
    { ID_FILE_SAVELOGS, "Save &Logs\tCtrl + L" },
    { ID_FILE_SAVELOGSAS, "Save Lo&gs As...\tCtrl + Shift + L" },
    { ID_FILE_EXIT, "E&xit\tCtrl + X" },
};
const MenuItem kHelpMenu[] = {
    { ID_HELP_ABOUT, "A&bout...\tCtrl + F1" },
};

// Whether a widget is the window itself or lives inside it (not a dialog or popup it opened).
bool BelongsTo(const QObject* object, const QWidget* window)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // The cast gives null for an object that is not a widget, such as a QWindow, so its key
    // presses are not translated here.
    return widget && widget->window() == window;
}
}

void CAlarmDlg::CreateMenuBar()
{
    // Its hidden overflow button's icon is read only if it is ever shown (ui/DialogStyle.h).
    menuBar = new QMenuBar(this);
    layout()->setMenuBar(menuBar);
    const auto addPopup = [this](const char* title, std::span<const MenuItem> items) {
        QMenu* popup = menuBar->addMenu(QString::fromUtf8(title));
        for (const MenuItem& item : items) {
            QAction* action = popup->addAction(QString::fromUtf8(item.text));
            action->setData(item.command);
            menuCommands[item.command] = action;
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command, CommandSource::Menu); });
        }
        // The log text may have changed since the last refresh, so states are worked out again
        // just before the popup shows.
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitMenuPopup(popup); });
    };
    addPopup("&File", kFileMenu);
    addPopup("&Help", kHelpMenu);
}

bool CAlarmDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && BelongsTo(watched, this)) {
        if (PreTranslateMessage(watched, static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CAlarmDlg::PreTranslateMessage(QObject*, QKeyEvent* event)
{
    if (!accelerators)
        return false;
    const int command = accelerators->Translate(event->keyCombination());
    if (command == 0)
        return false;
    // The key is consumed even if OnCommand drops the command: with logText empty, a key mapped to
    // ID_FILE_SAVELOGS saves nothing and still does not reach the focused widget.
    OnCommand(command, CommandSource::Accelerator);
    return true;
}

void CAlarmDlg::OnCommand(int id, CommandSource source)
{
    if (source != CommandSource::Control) {
        CommandState state;
        // A command without an update handler gets false here and runs regardless; the check is
        // repeated at this point because an accelerator opens no popup that would refresh the
        // state.
        if (UpdateCommandState(id, state) && !state.enabled)
            return;
    }
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        break;
    case ID_FILE_OPEN:
        OnFileOpen();
        break;
    case ID_FILE_SAVE:
        OnFileSave();
        break;
    case ID_FILE_SAVEAS:
        OnFileSaveAs();
        break;
    case ID_FILE_SAVELOGS:
        OnSaveLogs();
        break;
    case ID_FILE_SAVELOGSAS:
        OnSaveLogsAs();
        break;
    case ID_FILE_EXIT:
        OnExit();
        break;
    case ID_HELP_ABOUT:
        OnAbout();
        break;
    case ID_TRAY_RESTORE:
        OnRestore();
        break;
    case ID_TRAY_VIEWLOGS:
        OnViewLogs();
        break;
    case ID_LIST_REMOVEEVENT:
        OnRemoveEvent();
        break;
    case ID_LIST_CLEARALLEVENTS:
        OnClearAllEvents();
        break;
    default:
        break;
    }
}

bool CAlarmDlg::UpdateCommandState(int id, CommandState& state)
{
    switch (id) {
    case ID_FILE_SAVELOGS:
    case ID_FILE_SAVELOGSAS:
        OnUpdateSaveLogs(state);
        return true;
    default:
        // False tells callers that state was not filled in, so they leave the action as it is.
        return false;
    }
}

void CAlarmDlg::OnUpdateSaveLogs(CommandState& state)
{
    state.enabled = !logText.isEmpty();
}

void CAlarmDlg::UpdateMenuBarStates()
{
    for (const auto& [command, action] : menuCommands) {
        CommandState state;
        if (UpdateCommandState(command, state))
            action->setEnabled(state.enabled);
    }
}

void CAlarmDlg::OnInitMenuPopup(QMenu* popup)
{
    for (QAction* action : popup->actions()) {
        if (action->isSeparator())
            continue;
        CommandState state;
        // The id comes from the action's data, not from menuCommands, so this also serves the tray
        // menu, whose actions are not in that map.
        if (UpdateCommandState(action->data().toInt(), state))
            action->setEnabled(state.enabled);
    }
}
