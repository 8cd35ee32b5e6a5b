// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/AutoKillInterval.h"
#include "engine/ClockTexts.h"
#include "engine/DueRule.h"
#include "ui/ResourceIds.h"

#include <QLineEdit>
#include <QPushButton>
#include <utility>

void CAlarmDlg::OnTimer(int id)
{
    switch (id) {
    case kClockTimer:
        UpdateClock();
        CheckDueEvents();
        RecordWatchEveryMinute();
        if (previewPlayer)
            ReplayIfAtEnd(*previewPlayer);
        if (ringing && !snoozed && alarmPlayer)
            ReplayIfAtEnd(*alarmPlayer);
        break;
    case kSnoozeTimer:
        OnSnoozeEnd();
        break;
    case kAutoKillTimer:
        StopAlarm();
        break;
    default:
        break;
    }
}

void CAlarmDlg::UpdateClock()
{
    // The zone may have moved since the last tick (a trip, the user's settings).
    IClock::ReadZone();
    const ClockTexts texts = FormatClockTexts(IClock::LocalTime(platform.clock.NowSeconds()));
    clockTimeEdit->setText(QString::fromLatin1(texts.time));
    // The date changes once a day; setting the same text would still repaint the box every second.
    if (const QString date = QString::fromLatin1(texts.date); clockDateEdit->text() != date)
        clockDateEdit->setText(date);
}

void CAlarmDlg::CheckDueEvents()
{
    // The moments are claimed before any alarm fires, so a tick that runs under a prompt opened
    // below goes on with the seconds after them.
    const std::vector<ClockMoment> moments = examinedSeconds.OnTick(ReadClocks());
    // A gap is told before the present second rings, whose prompt would hold the notice back.
    TellGaps(examinedSeconds.TakeGapsToTell());
    if (!moments.empty())
        rungMoments.Forget(moments.back().wall);
    for (const DueAlarm& due : dueIndex.FindDue(events, moments)) {
        // A prompt of an earlier alarm may have changed the list: find this one by its identity.
        const std::int32_t index = events.IndexOfId(due.id);
        if (index < 0 || !DueAt(events.Ref(index), moments[due.moment]))
            continue;
        // A moment shown a second time rings only the alarms that did not ring for it the first time.
        if (!rungMoments.Claim(due.id, moments[due.moment].wall))
            continue;
        FireEvent(index);
    }
    RemoveRungAlarms();
}

void CAlarmDlg::RemoveRungAlarms()
{
    if (rungToRemove.empty())
        return;
    const bool hadSelection = selectedIndex >= 0 && selectedIndex < events.Count();
    const AlarmEventArray::Id selectedId = hadSelection ? events.IdAt(selectedIndex) : 0;
    events.RemoveIds(std::exchange(rungToRemove, {}));
    RefreshList();
    selectedIndex = hadSelection ? events.IndexOfId(selectedId) : -1;
    UpdateFormState();
}

void CAlarmDlg::FireEvent(std::int32_t index)
{
    const AlarmEvent fired = events.At(index);
    const AlarmEventArray::Id firedId = events.IdAt(index);
    ringingEvent = fired;
    lastExtraFlag = fired.extraFlag;
    StopRinging();
    StartAlarmSound(fired.soundFile);
    ringingSoundFile = fired.soundFile;
    AppendLog();
    ringingMessage = fired.message;
    ringing = true;
    ShowRingingState();
    // What rang is watched: after a crash from here on it neither rings nor is told again.
    WriteWatchRecord();
    if (fired.autoKill == 1)
        platform.timers.SetTimer(kAutoKillTimer, AutoKillIntervalMs(fired.killMinutes));
    if (fired.autoAlert == 1) {
        RunAutoAlertPrompt();
    } else {
        snoozeButton->setEnabled(true);
        stopAlarmButton->setEnabled(true);
    }
    // It leaves by its identity, wherever the prompt's time has moved it, with the others of this tick.
    if (fired.repeatCode == kRepeatOnce)
        rungToRemove.push_back(firedId);
}
