#include "ui/AlarmDlg.h"

#include "model/ByteText.h"
#include "storage/AlarmFile.h"
#include "storage/FileErrors.h"
#include "ui/AlarmListModel.h"
#include "ui/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <new>

namespace {
FileDialogRequest AlarmFileDialog(FileDialogRequest::Mode mode)
{
    return { mode, QStringLiteral("Config.txt"),
        { QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") } };
}
}

void CAlarmDlg::OnFileNew()
{
    frequency = 0;
    DoDataExchange(false);
    UpdateClock();
    dateEdit->setText(clockDateEdit->text());
    timeEdit->setText(clockTimeEdit->text());
    snoozed = false;
    for (QPushButton* button : { removeButton, snoozeButton, stopAlarmButton, updateButton })
        button->setEnabled(false);
    snoozeCombo->setCurrentIndex(0);
    weekdayCombo->setCurrentIndex(0);
    killTimeCombo->setCurrentIndex(0);
    autoAlertCheck->setChecked(false);
    autoKillCheck->setChecked(false);
    alarmFilePath.clear();
    logFilePath.clear();
    messageEdit->clear();
    soundFileEdit->setText(TextFromBytes(formSoundFile));
    events.RemoveAll();
    listModel->Clear();
    logText.clear();
    ringingMessage.clear();
    ringingEvent.message.clear();
    ringingEvent.soundFile.clear();
    ringingEvent.dateText.clear();
    ringingEvent.timeText.clear();
    ringingEvent.autoAlert = 0;
    ringingEvent.autoKill = 0;
    ringingEvent.killMinutes = 5;
    lastExtraFlag = false;
    previewStopped = true;
    previewReload = true;
    previewPaused = false;
    ringing = false;
    StopRinging();
    if (previewPlayer)
        previewPlayer->Stop();
    selectedIndex = -1;
    UpdateFormState();
}

// The whole file is read before anything changes, so a failed open or a read error part-way leaves
// the alarms, the list view and alarmFilePath as they were.
void CAlarmDlg::OnFileOpen()
{
    const std::optional<QString> chosen = platform.fileDialogs.Run(AlarmFileDialog(FileDialogRequest::Mode::Open));
    if (!chosen || chosen->isEmpty())
        return;
    QByteArray bytes;
    if (const int error = platform.files.ReadAll(*chosen, bytes)) {
        platform.messages.ShowError(FileErrorMessage(error, *chosen));
        return;
    }
    // Memory for the new list is taken before the old one goes, so that running out of it is reported
    // and leaves the alarms as they were; the appends below then copy shared texts only.
    std::vector<AlarmEvent> read;
    try {
        read = ReadAlarmFile(bytes);
        bytes = QByteArray();
        events.Reserve(static_cast<std::int32_t>(read.size()));
    } catch (const std::bad_alloc&) {
        platform.messages.ShowError(FileErrorMessage(ENOMEM, *chosen));
        return;
    }
    alarmFilePath = *chosen;
    events.RemoveAll();
    for (const AlarmEvent& event : read)
        events.Append(event);
    RefreshList();
    UpdateFormState();
}

void CAlarmDlg::OnFileSave()
{
    if (alarmFilePath.isEmpty()) {
        OnFileSaveAs();
        return;
    }
    // Written beside the file and renamed over it, so a failure leaves the old file whole.
    if (const int error = platform.files.ReplaceWith(alarmFilePath, WriteAlarmFile(events)))
        platform.messages.ShowError(FileErrorMessage(error, alarmFilePath));
}

void CAlarmDlg::OnFileSaveAs()
{
    const std::optional<QString> chosen = platform.fileDialogs.Run(AlarmFileDialog(FileDialogRequest::Mode::Save));
    if (!chosen || chosen->isEmpty())
        return;
    alarmFilePath = *chosen;
    OnFileSave();
}
