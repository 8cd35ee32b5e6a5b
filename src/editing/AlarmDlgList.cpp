// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "editing/FormValidation.h"
#include "model/AlarmTables.h"
#include "model/ByteText.h"
#include "ui/AlarmListModel.h"
#include "ui/LineEditBytes.h"
#include "ui/ListInputNotifier.h"
#include "ui/ResourceIds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

void CAlarmDlg::ConnectListView()
{
    ListInputNotifier::Handlers handlers;
    // Single-click activation: a click on a row is also an activation of it.
    handlers.click = [this](int row) {
        OnListClick(row);
        if (row != -1)
            OnListItemActivate();
    };
    handlers.doubleClick = [this](int row) { OnListDblClk(row); };
    handlers.rightClick = [this](int row) { OnListRClick(row); };
    handlers.selectedRow = [this] { return selectedIndex; };
    new ListInputNotifier(alarmList, std::move(handlers));
    connect(alarmList, &QAbstractItemView::entered, this, [this] { OnListHover(); });
}

void CAlarmDlg::RefreshList()
{
    listModel->Reset();
    // Lay the rows out now rather than at the next paint, so that a row can be scrolled to at once.
    alarmList->doItemsLayout();
}

void CAlarmDlg::LoadEventIntoForm(bool setKillTime)
{
    if (selectedIndex < 0 || selectedIndex >= events.Count())
        return;
    const AlarmEvent event = events.At(selectedIndex);
    if (event.repeatCode >= 0) {
        frequency = kFrequencyWeekly;
        DoDataExchange(false);
        // A code beyond the table (from an edited file) shows no day, and Add waits for one.
        weekdayCombo->setCurrentIndex(event.repeatCode < weekdayCombo->count() ? event.repeatCode : -1);
    } else {
        frequency = event.repeatCode == kRepeatDaily ? kFrequencyDaily : kFrequencyOnce;
        DoDataExchange(false);
        dateEdit->setText(TextFromBytes(event.dateText));
    }
    timeEdit->setText(TextFromBytes(event.timeText));
    SetLineEditBytes(*messageEdit, event.message);
    SetFormSoundFile(event.soundFile);
    // The box shows what the alarm does: only 1 switches an option on.
    autoAlertCheck->setChecked(event.autoAlert == 1);
    autoKillCheck->setChecked(event.autoKill == 1);
    if (setKillTime) {
        if (event.autoKill != 0) {
            if (const std::optional<int> choice = KillChoiceForMinutes(event.killMinutes))
                killTimeCombo->setCurrentIndex(*choice);
        } else {
            killTimeCombo->setCurrentIndex(0);
        }
    }
}

void CAlarmDlg::OnListClick(int row)
{
    if (row == -1) {
        UpdateFormState();
        return;
    }
    selectedIndex = row;
    if (selectedIndex < events.Count())
        LoadEventIntoForm(true);
    UpdateFormState();
}

void CAlarmDlg::OnListDblClk(int row)
{
    OnListClick(row);
}

void CAlarmDlg::OnListHover()
{
}

void CAlarmDlg::OnListItemActivate()
{
    const int rows = listModel->rowCount();
    if (rows == 0)
        selectedIndex = -1;
    else if (selectedIndex >= 0 && selectedIndex < rows)
        LoadEventIntoForm(false);
    UpdateFormState();
}

void CAlarmDlg::OnListRClick(int row)
{
    if (row == -1) {
        UpdateFormState();
        return;
    }
    selectedIndex = row;
    const QPoint cursor = platform.app.CursorPos();
    int command = 0;
    {
        // Menu 154.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("IDR_LISTMENU"));
        QAction* removeEvent = menu.addAction(QStringLiteral("&Remove Event"));
        removeEvent->setData(ID_LIST_REMOVEEVENT);
        QAction* clearAllEvents = menu.addAction(QStringLiteral("&Clear All Events"));
        clearAllEvents->setData(ID_LIST_CLEARALLEVENTS);
        menu.setDefaultAction(removeEvent);
        activateWindow();
        OnInitMenuPopup(&menu);
        if (const QAction* chosen = platform.modal.RunPopupMenu(menu, cursor))
            command = chosen->data().toInt();
        UpdateFormState();
    }
    // As a posted menu command, it runs once the menu is gone.
    if (command != 0)
        OnCommand(command, CommandSource::Menu);
}
