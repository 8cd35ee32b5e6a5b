#include "ui/AlarmDlg.h"

// Placeholder: the event log.
void CAlarmDlg::AppendLog() { }
void CAlarmDlg::OnViewLogs() { }
void CAlarmDlg::OnSaveLogs() { }
void CAlarmDlg::OnSaveLogsAs() { }
