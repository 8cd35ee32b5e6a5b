// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "model/ByteText.h"
#include "storage/EventLog.h"
#include "storage/FileErrors.h"
#include "ui/ResourceIds.h"
#include "ui/prompt/CMyDialog.h"

#include <QFileInfo>
#include <QLineEdit>

// Keeps the alert log in logText: entries built from the clock fields and ringingMessage are
// appended, the viewer can edit the text, and the save commands write it out. Saving without a
// path goes through OnSaveLogsAs, which stores the chosen one and calls OnSaveLogs again. A failed
// write is shown and leaves logText as it was.
void CAlarmDlg::AppendLog()
{
    AppendLogEntry(logText, clockDateEdit->text().toLatin1(), clockTimeEdit->text().toLatin1(), ringingMessage);
    UpdateMenuBarStates();
}

void CAlarmDlg::OnViewLogs()
{
    const QByteArray shown = logText;
    CMyDialog viewer("Alert Logs", shown, "Update Logs", "Close Logs");
    // logText is read again after DoModal returns, as AppendLog may have run meanwhile; `shown`
    // stays the copy the edit began from.
    if (viewer.DoModal(platform.modal) == IDOK)
        logText = UpdatedLog(shown, viewer.text, logText);
    UpdateMenuBarStates();
    UpdateFormState();
}

void CAlarmDlg::OnSaveLogs()
{
    if (logFilePath.isEmpty()) {
        OnSaveLogsAs();
        return;
    }
    // Written beside the old file and renamed over it, so a failure leaves the old file whole; only
    // while the name still leads to the file saved last.
    const IoResult result = platform.files.Replace(logFilePath, LogFileBytes(logText), logFileIdentity);
    if (!result.Ok()) {
        ShowFileFailure("The log was not saved:", result);
    }
}

void CAlarmDlg::OnSaveLogsAs()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.initialName = QStringLiteral("Logs.txt");
    request.filters = { QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") };
    request.caption = QStringLiteral("Save Logs As");
    request.parent = this;
    const std::optional<QString> chosen = platform.fileDialogs.Run(request);
    if (!chosen)
        return;
    logFilePath = QFileInfo(*chosen).absoluteFilePath();
    // The identity belongs to the previous path; kept, it would be held against the newly chosen
    // file.
    logFileIdentity = {};
    OnSaveLogs();
}
