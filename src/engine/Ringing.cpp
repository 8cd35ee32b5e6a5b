#include "ui/AlarmDlg.h"

#include "ui/ResourceIds.h"

void CAlarmDlg::StopRinging()
{
    platform.timers.KillTimer(kSnoozeTimer);
    platform.timers.KillTimer(kAutoKillTimer);
    snoozed = false;
    if (alarmPlayer)
        alarmPlayer->Stop();
    ringing = false;
}

// Placeholder: the rest of the ringing state machine lands with the engine.
void CAlarmDlg::Snooze() { }
void CAlarmDlg::StopAlarm() { }
void CAlarmDlg::OnStopAlarm() { }
void CAlarmDlg::OnSnoozeEnd() { }
