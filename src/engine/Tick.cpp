#include "ui/AlarmDlg.h"

#include "engine/ClockTexts.h"

#include <QLineEdit>

// Placeholder: the tick and the due check land with the engine.
void CAlarmDlg::OnTimer(int) { }

void CAlarmDlg::UpdateClock()
{
    const ClockTexts texts = FormatClockTexts(IClock::LocalTime(platform.clock.NowSeconds()));
    clockTimeEdit->setText(QString::fromLatin1(texts.time));
    clockDateEdit->setText(QString::fromLatin1(texts.date));
}

void CAlarmDlg::CheckDueEvents() { }
