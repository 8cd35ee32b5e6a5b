// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "model/AlarmTables.h"
#include "support/FormDriver.h"
#include "ui/ResourceIds.h"

#include <QTest>

// Adds alarms as a user types them into the form: frequency, date or weekly choice, time, message,
// options and kill time. The sound stays the form's (a chosen one would need the file dialog).
inline void AddThroughForm(const FormDriver& form, const AlarmEventArray& alarms)
{
    for (std::int32_t i = 0; i < alarms.Count(); ++i) {
        const AlarmEvent alarm = alarms.At(i);
        if (alarm.repeatCode == kRepeatOnce) {
            form.Toggle(IDC_ONCE);
            form.Type(IDC_DATE, QString::fromUtf8(alarm.dateText));
        } else if (alarm.repeatCode == kRepeatDaily) {
            form.Toggle(IDC_DAILY);
        } else {
            form.Toggle(IDC_WEEKLY);
            form.Choose(IDC_WEEKDAY, alarm.repeatCode);
        }
        form.Type(IDC_TIME, QString::fromUtf8(alarm.timeText));
        form.Type(IDC_MESSAGE, QString::fromUtf8(alarm.message));
        form.SetCheck(IDC_AUTO_ALERT, alarm.autoAlert == 1);
        // The kill-time list takes a choice only while Auto Kill is ticked; the choice counts either way.
        form.SetCheck(IDC_AUTO_KILL, true);
        form.Choose(IDC_KILL_TIME, KillChoiceForMinutes(alarm.killMinutes).value_or(0));
        form.SetCheck(IDC_AUTO_KILL, alarm.autoKill == 1);
        const int rowsBefore = form.Rows();
        form.Press(IDC_ADD);
        if (form.Rows() != rowsBefore + 1)
            QTest::qFail("the form did not take the alarm", __FILE__, __LINE__);
    }
}
