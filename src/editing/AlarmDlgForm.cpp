// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "editing/FormValidation.h"
#include "model/ByteText.h"
#include "ui/AlarmListModel.h"
#include "ui/LineEditBytes.h"
#include "ui/ListSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

FormContents CAlarmDlg::ReadFormContents() const
{
    FormContents form;
    // Comes from the member rather than a widget, so it is only as current as the last change to
    // that member.
    form.frequency = frequency;
    form.dateText = BytesFromText(dateEdit->text());
    form.weeklyChoice = weekdayCombo->currentIndex();
    form.weeklyText = BytesFromText(weekdayCombo->currentText());
    form.timeText = BytesFromText(timeEdit->text());
    form.message = LineEditBytes(*messageEdit);
    form.soundFile = BytesFromText(soundFileEdit->text());
    form.autoAlert = autoAlertCheck->isChecked() ? 1 : 0;
    form.autoKill = autoKillCheck->isChecked() ? 1 : 0;
    form.killChoice = killTimeCombo->currentIndex();
    return form;
}

bool CAlarmDlg::ValidateForm() const
{
    return ValidateFormContents(ReadFormContents(), events);
}

void CAlarmDlg::UpdateFormState()
{
    // Must come first: the validation, the button states and the switch below all depend on the
    // frequency member.
    DoDataExchange(true);
    const bool valid = ValidateForm();
    const FormButtonStates buttons
        = ButtonStatesFor(valid, ReadFormContents(), events, selectedIndex, listModel->rowCount());
    addButton->setEnabled(buttons.add);
    updateButton->setEnabled(buttons.update);
    removeButton->setEnabled(buttons.remove);
    clearButton->setEnabled(buttons.clear);

    // The date and the weekday are shown in turn, never both. An unknown frequency leaves the
    // widgets as they were.
    switch (frequency) {
    case kFrequencyOnce:
        dateEdit->show();
        dateEdit->setEnabled(true);
        weekdayCombo->setEnabled(false);
        weekdayCombo->hide();
        break;
    case kFrequencyDaily:
        dateEdit->show();
        // Still visible, because OnDaily writes its word here, but not open to typing.
        dateEdit->setEnabled(false);
        weekdayCombo->setEnabled(false);
        weekdayCombo->hide();
        break;
    case kFrequencyWeekly:
        dateEdit->hide();
        dateEdit->setEnabled(false);
        weekdayCombo->setEnabled(true);
        weekdayCombo->show();
        break;
    default:
        break;
    }

    // Play and Pause are exact opposites: when paused with no reload due, Play is enabled and
    // Pause is not. Stop depends on its own flag alone.
    previewPlayButton->setEnabled(previewReload || previewPaused);
    previewPauseButton->setEnabled(!previewReload && !previewPaused);
    previewStopButton->setEnabled(!previewStopped);

    MarkSelectedRow(*alarmList, selectedIndex);

    killTimeCombo->setEnabled(autoKillCheck->isChecked());
}

void CAlarmDlg::OnOnce()
{
    // Both texts are copied from the clock before the update, so that the validation sees the new
    // values.
    dateEdit->setText(clockDateEdit->text());
    timeEdit->setText(clockTimeEdit->text());
    UpdateFormState();
}

void CAlarmDlg::OnDaily()
{
    dateEdit->setText(QStringLiteral("Daily"));
    UpdateFormState();
}

void CAlarmDlg::SetFormSoundFile(const QByteArray& file)
{
    // Member and edit are set together because OnAdd stores the member's bytes while OnUpdate and
    // ReadFormContents convert the edit's text back.
    formSoundFile = file;
    soundFileEdit->setText(TextFromBytes(formSoundFile));
}

void CAlarmDlg::OnFormChanged()
{
    UpdateFormState();
}
