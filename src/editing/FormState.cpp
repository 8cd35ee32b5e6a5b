#include "ui/AlarmDlg.h"

// Placeholder: the form's validation and states.
bool CAlarmDlg::ValidateForm() const
{
    return false;
}

void CAlarmDlg::UpdateFormState()
{
}

void CAlarmDlg::OnOnce()
{
    UpdateFormState();
}

void CAlarmDlg::OnDaily()
{
    UpdateFormState();
}

void CAlarmDlg::OnFormChanged()
{
    UpdateFormState();
}
