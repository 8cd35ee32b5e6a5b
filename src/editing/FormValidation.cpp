// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/FormValidation.h"

#include "model/AlarmTables.h"

#include <QByteArrayView>

namespace {
bool IsDigit(char c)
{
    // Compares with the ASCII digits directly, so the locale plays no part and bytes outside ASCII
    // fail.
    return c >= '0' && c <= '9';
}

// Exactly `width` digits whose value lies in lowest..highest.
bool IsNumberInRange(QByteArrayView part, qsizetype width, int lowest, int highest)
{
    // The exact width demands leading zeros ("7" fails where "07" passes) and, at the 2 or 4
    // digits asked for here, keeps value far from overflow.
    if (part.size() != width)
        return false;
    int value = 0;
    for (char c : part) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= lowest && value <= highest;
}

// The text between the separator at `from` (or the start, for -1) and the next `separator`, and
// the position of that separator (-1 when there is none; the part then runs to the end).
QByteArrayView PartAfter(QByteArrayView text, qsizetype from, char separator, qsizetype& next)
{
    // For "03/15/2024", from -1 gives "03" and sets next to 2; from 2 then gives "15" and sets
    // next to 5.
    const qsizetype start = from + 1;
    next = text.indexOf(separator, start);
    return next < 0 ? text.sliced(start) : text.sliced(start, next - start);
}
}

bool IsValidDateText(const QByteArray& text)
{
    if (text == "Daily")
        return true;
    if (text.size() != 10)
        return false;
    for (char c : text) {
        if (!IsDigit(c) && c != '/')
            return false;
    }
    const QByteArrayView view(text);
    qsizetype firstSlash = -1;
    // PartAfter sets firstSlash while the left side is evaluated, so the test on the right reads
    // the new position.
    if (!IsNumberInRange(PartAfter(view, -1, '/', firstSlash), 2, 1, 12) || firstSlash < 0)
        return false;
    qsizetype secondSlash = -1;
    if (!IsNumberInRange(PartAfter(view, firstSlash, '/', secondSlash), 2, 1, 31) || secondSlash < 0)
        return false;
    // Takes all that remains, so a third slash would count as part of the year and fail the digit
    // test.
    return IsNumberInRange(view.sliced(secondSlash + 1), 4, 0, 9999);
}

bool IsValidTimeText(const QByteArray& text)
{
    const qsizetype size = text.size();
    // Also keeps the indexes counted back from the end in range. A longer text fails further down,
    // since exactly 8 characters (2+1+2+1+2) must precede the blank.
    if (size < 11)
        return false;
    for (qsizetype i = 0; i < size - 3; ++i) {
        if (!IsDigit(text[i]) && text[i] != ':')
            return false;
    }
    if (text[size - 3] != ' ' || (text[size - 2] != 'A' && text[size - 2] != 'P') || text[size - 1] != 'M')
        return false;
    const QByteArrayView view(text);
    qsizetype firstColon = -1;
    if (!IsNumberInRange(PartAfter(view, -1, ':', firstColon), 2, 1, 12) || firstColon < 0)
        return false;
    qsizetype secondColon = -1;
    if (!IsNumberInRange(PartAfter(view, firstColon, ':', secondColon), 2, 0, 59) || secondColon < 0)
        return false;
    qsizetype blank = -1;
    // The characters before the blank were found to be digits or colons, so this part ends at the
    // blank before AM or PM.
    return IsNumberInRange(PartAfter(view, secondColon, ' ', blank), 2, 0, 59);
}

QByteArray CandidateDateText(const FormContents& form)
{
    return form.frequency == kFrequencyWeekly ? form.weeklyText : form.dateText;
}

bool ValidateFormContents(const FormContents& form, const AlarmEventArray& events)
{
    const QByteArray dateText = CandidateDateText(form);
    // An alarm loaded from a file with a weekly code beyond the table leaves no day chosen.
    if (form.frequency == kFrequencyWeekly && form.weeklyChoice < 0)
        return false;
    // A weekday's text is not a date, so Weekly skips this check; the time is checked below for
    // every frequency.
    if (form.frequency != kFrequencyWeekly) {
        if (form.timeText.size() != 11 || !IsValidDateText(dateText))
            return false;
    }
    if (!IsValidTimeText(form.timeText))
        return false;
    // The selected alarm is compared too, so a form that still shows its date and time is not
    // valid; ButtonStatesFor handles that case separately.
    for (std::int32_t i = 0; i < events.Count(); ++i) {
        const AlarmEvent& event = events.Ref(i);
        if (event.dateText == dateText && event.timeText == form.timeText)
            return false;
    }
    return true;
}

FormButtonStates ButtonStatesFor(bool valid, const FormContents& form, const AlarmEventArray& events,
    std::int32_t selectedIndex, std::int32_t listRows)
{
    FormButtonStates states;
    const bool hasSelection = selectedIndex >= 0;
    if (valid) {
        // The form moves the selected alarm to a free date and time.
        states.add = true;
        states.update = hasSelection && listRows > 0;
    } else if (hasSelection && selectedIndex < events.Count()) {
        // The form keeps the selected alarm's date and time and changes something else of it.
        const AlarmEvent& selected = events.Ref(selectedIndex);
        // With no weekday chosen there is no date to match, so Update stays off.
        const bool dayChosen = form.frequency != kFrequencyWeekly || form.weeklyChoice >= 0;
        if (dayChosen && CandidateDateText(form) == selected.dateText && form.timeText == selected.timeText) {
            // The kill choice is converted to minutes first, because the alarm stores minutes and
            // not the position in the list.
            states.update = form.soundFile != selected.soundFile || form.message != selected.message
                || form.autoAlert != selected.autoAlert || form.autoKill != selected.autoKill
                || KillMinutesForChoice(form.killChoice) != selected.killMinutes;
        }
    }
    // Remove and Clear depend on the list alone, whatever the form holds.
    states.remove = hasSelection && listRows > 0;
    states.clear = listRows > 0;
    return states;
}

// Copies the form without checking it, so validation has to come before.
AlarmEvent EventFromForm(const FormContents& form)
{
    AlarmEvent event;
    event.message = form.message;
    event.dateText = CandidateDateText(form);
    event.timeText = form.timeText;
    // Outside Weekly the date text decides, not the radio: "Daily" gives a daily alarm even if
    // frequency says once. In Weekly the code is the weekday list's index, which LoadEventIntoForm
    // uses to choose the day again.
    if (form.frequency == kFrequencyWeekly)
        event.repeatCode = form.weeklyChoice;
    else
        event.repeatCode = event.dateText == "Daily" ? kRepeatDaily : kRepeatOnce;
    // Derived from repeatCode, so it must come after the branch above.
    event.weekdayCode = WeekdayCodeFor(event.repeatCode);
    event.autoKill = form.autoKill;
    event.autoAlert = form.autoAlert;
    event.killMinutes = KillMinutesForChoice(form.killChoice);
    return event;
}
