#include "ui/AlarmDlg.h"

#include "ui/AlarmListModel.h"
#include "ui/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
    soundFileEdit->setText(QString::fromUtf8(formSoundFile));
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

// Placeholder: the alarm file lands with storage.
void CAlarmDlg::OnFileOpen() { }
void CAlarmDlg::OnFileSave() { }
void CAlarmDlg::OnFileSaveAs() { }
