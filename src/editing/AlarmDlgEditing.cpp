// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "editing/FormValidation.h"
#include "model/ByteText.h"
#include "ui/AlarmListModel.h"
#include "ui/ListSelection.h"

#include <QLineEdit>
#include <QTableView>

AlarmEvent CAlarmDlg::ReadEventFromForm() const
{
    return EventFromForm(ReadFormContents());
}

void CAlarmDlg::OnAdd()
{
    AlarmEvent event = ReadEventFromForm();
    // Taken from the member set by SetFormSoundFile, whereas OnUpdate reads the edit's text.
    event.soundFile = formSoundFile;
    event.extraFlag = lastExtraFlag;
    events.Append(event);
    RefreshList();
    // Needs the refreshed model: with three rows after the append, the selection becomes 2.
    selectedIndex = listModel->rowCount() - 1;
    UpdateFormState();
}

void CAlarmDlg::OnUpdate()
{
    if (selectedIndex >= 0 && selectedIndex < events.Count()) {
        AlarmEvent event = ReadEventFromForm();
        // SetAt replaces the whole event, so the stored flag is carried over first.
        event.extraFlag = events.Ref(selectedIndex).extraFlag;
        event.soundFile = BytesFromText(soundFileEdit->text());
        events.SetAt(selectedIndex, event);
        RefreshList();
    }
    MarkSelectedRow(*alarmList, selectedIndex);
    UpdateFormState();
}

void CAlarmDlg::OnRemove()
{
    std::int32_t index = selectedIndex;
    if (index >= 0 && index < events.Count()) {
        events.RemoveAt(index);
        RefreshList();
    }
    const std::int32_t rows = listModel->rowCount();
    // Removing row 2 of 3 leaves two rows and selects 1; removing the only row gives -1, no
    // selection.
    if (index >= rows)
        index = rows - 1;
    selectedIndex = index;
    UpdateFormState();
}

void CAlarmDlg::OnClear()
{
    events.RemoveAll();
    // Events and rows are both emptied before UpdateFormState, which derives the buttons from
    // them.
    listModel->Clear();
    UpdateFormState();
}

void CAlarmDlg::OnRemoveEvent()
{
    OnRemove();
}

void CAlarmDlg::OnClearAllEvents()
{
    OnClear();
}
