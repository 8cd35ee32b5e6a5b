// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/AutoKillInterval.h"
#include "model/AlarmTables.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QComboBox>
#include <QPushButton>

void CAlarmDlg::StopRinging()
{
    platform.timers.KillTimer(kSnoozeTimer);
    platform.timers.KillTimer(kAutoKillTimer);
    snoozed = false;
    if (alarmPlayer)
        alarmPlayer->Stop();
    ringing = false;
}

void CAlarmDlg::Snooze()
{
    StopRinging();
    platform.timers.SetTimer(kSnoozeTimer, SnoozeIntervalForChoice(snoozeCombo->currentIndex()));
    snoozed = true;
    snoozeButton->setEnabled(false);
    UpdateFormState();
}

void CAlarmDlg::StopAlarm()
{
    StopRinging();
    AppendLog();
    ringingMessage.clear();
    snoozed = false;
    snoozeButton->setEnabled(false);
    stopAlarmButton->setEnabled(false);
    UpdateFormState();
}

void CAlarmDlg::OnStopAlarm()
{
    StopRinging();
    CMyDialog prompt("Alarm Message", ringingMessage, "Remind Later", "End Reminder");
    if (platform.modal.RunModal(prompt) == QDialog::Accepted) {
        ringingMessage = prompt.text;
        Snooze();
    } else {
        StopAlarm();
    }
}

void CAlarmDlg::OnSnoozeEnd()
{
    StopRinging();
    ringing = true;
    StartAlarmSound(ringingSoundFile);
    snoozeButton->setEnabled(true);
    if (ringingEvent.autoKill == 1)
        platform.timers.SetTimer(kAutoKillTimer, AutoKillIntervalMs(ringingEvent.killMinutes));
    if (ringingEvent.autoAlert == 1)
        RunAutoAlertPrompt();
}

// The prompt of a reminder that starts ringing. Its answer applies to whatever reminder is current
// when it is given: ticks and the auto-kill go on while it is open.
void CAlarmDlg::RunAutoAlertPrompt()
{
    // The list under the prompt shows that the alarms rung before this one have left.
    RemoveRungAlarms();
    CMyDialog prompt("Auto Alert Message", ringingMessage, "Remind Later", "End Reminder");
    if (platform.modal.RunModal(prompt) == QDialog::Accepted) {
        ringingMessage = prompt.text;
        snoozeButton->setEnabled(true);
        stopAlarmButton->setEnabled(true);
        Snooze();
    } else {
        StopAlarm();
    }
}
