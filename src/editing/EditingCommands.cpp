/*
 * Routes OnRemoveEvent to OnRemove and OnClearAllEvents to OnClear, so the two commands of each
 * pair behave the same.
 */
#include "ui/AlarmDlg.h"

// Placeholder: the editing commands.
AlarmEvent CAlarmDlg::ReadEventFromForm() const
{
    return {};
}

void CAlarmDlg::OnAdd() { }
void CAlarmDlg::OnUpdate() { }
void CAlarmDlg::OnRemove() { }
void CAlarmDlg::OnClear() { }
void CAlarmDlg::OnRemoveEvent() { OnRemove(); }
void CAlarmDlg::OnClearAllEvents() { OnClear(); }
