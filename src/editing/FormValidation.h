// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEvent.h"
#include "model/AlarmEventArray.h"

#include <QByteArray>
#include <cstdint>

// Frequency radios of the form, as `frequency` numbers them.
constexpr std::int32_t kFrequencyOnce = 0;
constexpr std::int32_t kFrequencyDaily = 1;
constexpr std::int32_t kFrequencyWeekly = 2;

// What the form's controls show, as 8-bit texts and numbers.
struct FormContents {
    std::int32_t frequency = kFrequencyOnce;
    QByteArray dateText; // the date box, whatever the frequency
    int weeklyChoice = 0; // the weekday list's current choice
    QByteArray weeklyText; // that choice's text
    QByteArray timeText;
    QByteArray message;
    QByteArray soundFile; // the sound file box
    std::int32_t autoAlert = 0;
    std::int32_t autoKill = 0;
    int killChoice = 0;
};

struct FormButtonStates {
    bool add = false;
    bool update = false;
    bool remove = false;
    bool clear = false;
};

// mm/dd/yyyy with month 01..12, day 01..31 (not checked against the month), year 0000..9999, or "Daily".
bool IsValidDateText(const QByteArray& text);
// hh:mm:ss AM or hh:mm:ss PM with hour 01..12, minute and second 00..59.
bool IsValidTimeText(const QByteArray& text);
// The date text an alarm made from the form gets: the weekly choice in Weekly mode, else the date box.
QByteArray CandidateDateText(const FormContents& form);
// True when the form holds a well-formed alarm whose date and time no alarm of `events` already has.
bool ValidateFormContents(const FormContents& form, const AlarmEventArray& events);
// Add, Update, Remove and Clear for a form that ValidateFormContents found `valid` or not, these
// alarms, the selection and the number of rows the list shows.
FormButtonStates ButtonStatesFor(bool valid, const FormContents& form, const AlarmEventArray& events,
    std::int32_t selectedIndex, std::int32_t listRows);
// The alarm the form describes; sound file and extra flag are the caller's to set.
AlarmEvent EventFromForm(const FormContents& form);
