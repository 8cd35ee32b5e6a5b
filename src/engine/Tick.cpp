#include "ui/AlarmDlg.h"

// Placeholder: the clock tick and the due check.
void CAlarmDlg::OnTimer(int) { }
void CAlarmDlg::UpdateClock() { }
void CAlarmDlg::CheckDueEvents() { }
