#include "ui/AlarmDlg.h"

// Placeholder: New, Open, Save and Save As.
void CAlarmDlg::OnFileNew() { }
void CAlarmDlg::OnFileOpen() { }
void CAlarmDlg::OnFileSave() { }
void CAlarmDlg::OnFileSaveAs() { }
