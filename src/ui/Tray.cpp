#include "ui/AlarmDlg.h"

// Placeholder: minimising to the tray.
void CAlarmDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
}

void CAlarmDlg::OnSysCommand(int) { }
void CAlarmDlg::OnTrayNotify(int, int) { }
void CAlarmDlg::OnRestore() { }
