// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/AutoKillInterval.h"
#include "model/AlarmTables.h"
#include "model/ByteText.h"
#include "ui/AppIcon.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QComboBox>
#include <QPushButton>

namespace {
const QString kSnoozeAction = QStringLiteral("snooze");
const QString kStopAction = QStringLiteral("stop");
// A tip is a line or two; a notification shows a few lines. The message may be megabytes.
constexpr qsizetype kTipMessageBytes = 256;
constexpr qsizetype kNotificationMessageBytes = 4096;

// What a screen reader says as a reminder's prompt opens: the message that the edit box holds, and
// when the alarm was due.
QString ReminderDescription(const QByteArray& message, const AlarmEvent& alarm)
{
    const QString when = TextFromBytes(alarm.dateText) + QStringLiteral(" at ") + TextFromBytes(alarm.timeText);
    const QString text = TextPrefixFromBytes(message, kNotificationMessageBytes);
    return text.isEmpty() ? when : text + QStringLiteral(" (") + when + QLatin1Char(')');
}
}

void CAlarmDlg::StopRinging()
{
    platform.timers.KillTimer(kSnoozeTimer);
    platform.timers.KillTimer(kAutoKillTimer);
    snoozed = false;
    if (alarmPlayer)
        alarmPlayer->Stop();
    ringing = false;
    ClearRingingState();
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
    prompt.setAccessibleDescription(ReminderDescription(ringingMessage, ringingEvent));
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
    ShowRingingState();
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
    prompt.setAccessibleDescription(ReminderDescription(ringingMessage, ringingEvent));
    if (platform.modal.RunModal(prompt) == QDialog::Accepted) {
        ringingMessage = prompt.text;
        snoozeButton->setEnabled(true);
        stopAlarmButton->setEnabled(true);
        Snooze();
    } else {
        StopAlarm();
    }
}

void CAlarmDlg::ShowRingingState()
{
    ringingSeen = true;
    platform.app.SetAttention(*this, true);
    if (trayIconData.shown)
        platform.tray.Update(TrayIconNow(), TrayTipNow());
    UpdateRingingNotification();
}

void CAlarmDlg::ClearRingingState()
{
    if (!ringingSeen)
        return;
    ringingSeen = false;
    platform.app.SetAttention(*this, false);
    if (trayIconData.shown)
        platform.tray.Update(TrayIconNow(), TrayTipNow());
    UpdateRingingNotification();
}

void CAlarmDlg::UpdateRingingNotification()
{
    // The notification stands in for the window while it cannot be seen; an Auto Alert prompt
    // already shows itself.
    const bool wanted = ringingSeen && ringingEvent.autoAlert != 1 && (!isVisible() || isMinimized());
    if (wanted == ringingNotified)
        return;
    ringingNotified = wanted;
    if (!wanted) {
        platform.notifications.Withdraw(IDesktopNotifications::Kind::Ringing);
        return;
    }
    platform.notifications.Show(IDesktopNotifications::Kind::Ringing, QStringLiteral("Alarm ringing"),
        TextPrefixFromBytes(ringingMessage, kNotificationMessageBytes),
        { { kSnoozeAction, QStringLiteral("Snooze") }, { kStopAction, QStringLiteral("Stop Alarm") } });
}

void CAlarmDlg::OnRingingNotificationAction(const QString& key)
{
    // A click that comes after the ringing ended (the notification was on its way out) does nothing.
    if (!ringingSeen)
        return;
    // As the window's buttons: the same handlers, and nothing while a button is greyed.
    if (key == kSnoozeAction)
        snoozeButton->click();
    else if (key == kStopAction)
        stopAlarmButton->click();
}

const QIcon& CAlarmDlg::TrayIconNow()
{
    if (!ringingSeen)
        return trayIconData.icon;
    if (trayIconData.ringingIcon.isNull())
        trayIconData.ringingIcon = RingingAppIcon();
    return trayIconData.ringingIcon;
}

QString CAlarmDlg::TrayTipNow() const
{
    if (!ringingSeen)
        return trayIconData.tip;
    const QString message = TextPrefixFromBytes(ringingMessage, kTipMessageBytes);
    return trayIconData.tip + QStringLiteral(": ") + (message.isEmpty() ? QStringLiteral("an alarm rings") : message);
}
