#include "ui/AlarmDlg.h"

#include "ui/AlarmListModel.h"

// Placeholder: the list view's handlers.
void CAlarmDlg::ConnectListView() { }
void CAlarmDlg::RefreshList() { listModel->Reset(); }
void CAlarmDlg::LoadEventIntoForm(bool) { }
void CAlarmDlg::OnListClick(int) { }
void CAlarmDlg::OnListDblClk(int row) { OnListClick(row); }
void CAlarmDlg::OnListHover() { }
void CAlarmDlg::OnListItemActivate() { }
void CAlarmDlg::OnListRClick(int) { }
