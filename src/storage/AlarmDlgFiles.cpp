// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "model/ByteText.h"
#include "platform/Logging.h"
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
FileDialogRequest AlarmFileDialog(FileDialogRequest::Mode mode, QWidget* window)
{
    return { mode, QStringLiteral("Config.txt"),
        { QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") },
        mode == FileDialogRequest::Mode::Open ? QStringLiteral("Open") : QStringLiteral("Save As"), window };
}
}

bool CAlarmDlg::AlarmsModified() const
{
    // By content: an alarm added and removed again leaves nothing unsaved. The digest is taken only
    // once per change of the list, and only when asked.
    const AlarmEventArray::Revision revision = events.CurrentRevision();
    if (revision == savedRevision)
        return false;
    if (revision != comparedRevision) {
        comparedModified = AlarmFileDigest(events) != savedDigest;
        comparedRevision = revision;
    }
    return comparedModified;
}

void CAlarmDlg::MarkAlarmsSaved()
{
    savedRevision = events.CurrentRevision();
    savedDigest = AlarmFileDigest(events);
    comparedRevision = savedRevision;
    comparedModified = false;
}

bool CAlarmDlg::SaveModifiedAlarms()
{
    if (!AlarmsModified())
        return true;
    // The question (or the save it leads to) is already open: a second command waits for nothing.
    if (askingToSave)
        return false;
    askingToSave = true;
    const auto answer = platform.messages.AskSaveChanges(QStringLiteral("Save changes to the alarms?"));
    bool goOn = answer == IMessageBoxes::SaveChangesAnswer::Discard;
    if (answer == IMessageBoxes::SaveChangesAnswer::Save)
        goOn = SaveAlarms();
    askingToSave = false;
    return goOn;
}

void CAlarmDlg::OpenDocumentFile(const QString& path)
{
    if (SaveModifiedAlarms())
        OpenAlarmFile(path);
}

bool CAlarmDlg::OnQueryEndSession()
{
    return SaveModifiedAlarms();
}

void CAlarmDlg::OnFileNew()
{
    if (!SaveModifiedAlarms())
        return;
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
    alarmFileIdentity = {};
    logFilePath.clear();
    logFileIdentity = {};
    messageEdit->clear();
    // A new set keeps the sound file the form had.
    SetFormSoundFile(formSoundFile);
    events.RemoveAll();
    listModel->Clear();
    logText.clear();
    UpdateMenuBarStates();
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
    MarkAlarmsSaved();
    WatchNewList();
}

void CAlarmDlg::OnFileOpen()
{
    if (!SaveModifiedAlarms())
        return;
    const std::optional<QString> chosen
        = platform.fileDialogs.Run(AlarmFileDialog(FileDialogRequest::Mode::Open, this));
    if (!chosen || chosen->isEmpty())
        return;
    OpenAlarmFile(*chosen);
}

// The whole file is read before anything changes, so a failed open or a read error part-way leaves
// the alarms, the list view and alarmFilePath as they were.
void CAlarmDlg::ShowFileFailure(const char* what, const IoResult& failure)
{
    const QString text = FileErrorMessage(failure);
    qCWarning(lcFiles).noquote() << what << OneLineBytes(text);
    platform.messages.ShowError(text);
}

bool CAlarmDlg::OpenAlarmFile(const QString& path)
{
    QByteArray bytes;
    FileIdentity opened;
    if (const IoResult read = platform.files.ReadAll(path, bytes, &opened); !read.Ok()) {
        ShowFileFailure("The alarms were not opened:", read);
        return false;
    }
    // Memory for the new list is taken before the old one goes, so that running out of it is reported
    // and leaves the alarms as they were; the appends below then copy shared texts only.
    std::vector<AlarmEvent> read;
    try {
        read = ReadAlarmFile(bytes);
        bytes = QByteArray();
        events.Reserve(static_cast<std::int32_t>(read.size()));
    } catch (const std::bad_alloc&) {
        ShowFileFailure("The alarms were not opened:", IoResult::Failed(ENOMEM, path));
        return false;
    }
    alarmFilePath = path;
    alarmFileIdentity = opened;
    // Emptying the array gives its storage back; the room was proven above and is taken again.
    events.RemoveAll();
    events.Reserve(static_cast<std::int32_t>(read.size()));
    events.AppendAll(read);
    MarkAlarmsSaved();
    RefreshList();
    UpdateFormState();
    WatchOpenedFile(path);
    return true;
}

void CAlarmDlg::OnFileSave()
{
    SaveAlarms();
}

void CAlarmDlg::OnFileSaveAs()
{
    SaveAlarmsAs();
}

bool CAlarmDlg::SaveAlarms()
{
    if (alarmFilePath.isEmpty())
        return SaveAlarmsAs();
    const QByteArray bytes = WriteAlarmFile(events);
    // An end that cannot wait for a slow disk still finds these bytes.
    platform.recoveryFiles.BeginSave(alarmFilePath, bytes);
    // Written beside the file and renamed over it, so a failure leaves the old file whole; only
    // while the name still leads to the file that was opened or saved.
    const IoResult result = platform.files.Replace(alarmFilePath, bytes, alarmFileIdentity);
    platform.recoveryFiles.EndSave();
    if (!result.Ok()) {
        ShowFileFailure("The alarms were not saved:", result);
        return false;
    }
    MarkAlarmsSaved();
    WatchSavedFile();
    return true;
}

bool CAlarmDlg::SaveAlarmsAs()
{
    const std::optional<QString> chosen
        = platform.fileDialogs.Run(AlarmFileDialog(FileDialogRequest::Mode::Save, this));
    if (!chosen || chosen->isEmpty())
        return false;
    alarmFilePath = *chosen;
    // A name chosen here is the user's word for what to replace: there is nothing to compare with.
    alarmFileIdentity = {};
    return SaveAlarms();
}
