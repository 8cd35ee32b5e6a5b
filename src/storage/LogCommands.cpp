#include "ui/AlarmDlg.h"

#include "storage/EventLog.h"

#include <QLineEdit>

void CAlarmDlg::AppendLog()
{
    AppendLogEntry(logText, clockDateEdit->text().toLatin1(), clockTimeEdit->text().toLatin1(), ringingMessage);
}

// Placeholder: the viewer and the log files land with the log.
void CAlarmDlg::OnViewLogs() { }
void CAlarmDlg::OnSaveLogs() { }
void CAlarmDlg::OnSaveLogsAs() { }
