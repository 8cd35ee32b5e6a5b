#include "ui/AlarmDlg.h"

// Placeholder: the ringing state machine.
void CAlarmDlg::StopRinging() { }
void CAlarmDlg::Snooze() { }
void CAlarmDlg::StopAlarm() { }
void CAlarmDlg::OnStopAlarm() { }
void CAlarmDlg::OnSnoozeEnd() { }
