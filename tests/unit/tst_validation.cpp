// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/FormValidation.h"
#include "model/AlarmTables.h"
#include "support/Fixtures.h"

#include <QTest>

// Lets QTest carry the struct through a data column and QFETCH, which store values in a QVariant.
Q_DECLARE_METATYPE(FormContents)

namespace {
// Alarms the form's candidates are checked against.
AlarmEventArray ExistingAlarms()
{
    // One alarm of each frequency, so every form row can either hit or narrowly miss one of them.
    // Weekly choice 0 is Mondays.
    AlarmEventArray events;
    events.Append(Fixtures::Once("03/07/2004", "08:00:00 AM"));
    events.Append(Fixtures::Daily("09:15:00 PM"));
    events.Append(Fixtures::Weekly(0, "07:00:00 AM"));
    return events;
}

// weeklyChoice indexes kWeeklyChoices without a range check, so it must be a valid index even in
// rows that are not weekly. Fields not set here keep the defaults of FormContents.
FormContents Form(std::int32_t frequency, const char* dateText, int weeklyChoice, const char* timeText)
{
    FormContents form;
    form.frequency = frequency;
    form.dateText = dateText;
    form.weeklyChoice = weeklyChoice;
    form.weeklyText = kWeeklyChoices[static_cast<std::size_t>(weeklyChoice)].text;
    form.timeText = timeText;
    return form;
}

// The selected alarm of the button-state table, and a form that shows it unchanged.
AlarmEvent Selected()
{
    // Auto Alert and Auto Kill have to be on here, and 15 minutes must not be kill choice 0: the
    // button rows change each of these by setting it to 0 and expect Update to notice.
    return Fixtures::WithKill(Fixtures::WithPrompt(Fixtures::Once("03/07/2004", "08:00:00 AM", "Dentist")), 15);
}

FormContents FormShowing(const AlarmEvent& event)
{
    // Fits only alarms for a single date, since frequency and weekly choice are fixed.
    FormContents form = Form(kFrequencyOnce, event.dateText.constData(), 0, event.timeText.constData());
    form.message = event.message;
    form.soundFile = event.soundFile;
    form.autoAlert = event.autoAlert;
    form.autoKill = event.autoKill;
    // The form holds an index into the kill times, the alarm holds minutes. Minutes without a
    // choice of their own fall back to index 0.
    form.killChoice = KillChoiceForMinutes(event.killMinutes).value_or(0);
    return form;
}
}

class TstValidation : public QObject {
    Q_OBJECT
private slots:
    void dateText_data();
    void dateText();
    void timeText_data();
    void timeText();
    void form_data();
    void form();
    void buttonStates_data();
    void buttonStates();
    void eventFromForm_data();
    void eventFromForm();
};

void TstValidation::dateText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ordinary date") << QByteArray("03/07/2004") << true;
    // The day is checked against 1 to 31 without regard to the month, so 02/31 passes.
    QTest::newRow("day past the month's end") << QByteArray("02/31/2004") << true;
    QTest::newRow("year zero") << QByteArray("12/31/0000") << true;
    QTest::newRow("year 9999") << QByteArray("01/01/9999") << true;
    QTest::newRow("first day of January") << QByteArray("01/01/2004") << true;
    QTest::newRow("the word Daily") << QByteArray("Daily") << true;
    QTest::newRow("Daily in lower case") << QByteArray("daily") << false;
    QTest::newRow("Daily with a blank") << QByteArray("Daily ") << false;
    QTest::newRow("no leading zeros") << QByteArray("3/7/2004") << false;
    QTest::newRow("dashes") << QByteArray("03-07-2004") << false;
    QTest::newRow("month 13") << QByteArray("13/01/2004") << false;
    QTest::newRow("month 00") << QByteArray("00/10/2004") << false;
    QTest::newRow("day 32") << QByteArray("01/32/2004") << false;
    QTest::newRow("day 00") << QByteArray("01/00/2004") << false;
    QTest::newRow("two-digit year") << QByteArray("01/01/04") << false;
    // Has the right length and two slashes, but they stand at offsets 3 and 5 instead of 2 and 5.
    // Counting characters and slashes is not enough; each position matters.
    QTest::newRow("parts shifted, ten characters") << QByteArray("010/1/2004") << false;
    // Here both slashes are in place and a third one sits where the year's first digit belongs.
    QTest::newRow("three slashes, ten characters") << QByteArray("01/01//004") << false;
    QTest::newRow("one slash, ten characters") << QByteArray("01/0120045") << false;
    QTest::newRow("blank inside") << QByteArray("01/01/200 ") << false;
    QTest::newRow("eleven characters") << QByteArray("01/01/20045") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstValidation::dateText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidDateText(text), valid);
}

void TstValidation::timeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("noon") << QByteArray("12:00:00 PM") << true;
    QTest::newRow("one in the morning") << QByteArray("01:00:00 AM") << true;
    QTest::newRow("last second") << QByteArray("11:59:59 PM") << true;
    // Hours run from 01 to 12, so half past midnight has to be written 12:30:00 AM.
    QTest::newRow("hour zero") << QByteArray("00:30:00 AM") << false;
    QTest::newRow("hour 13") << QByteArray("13:00:00 PM") << false;
    QTest::newRow("minute 60") << QByteArray("12:60:00 PM") << false;
    QTest::newRow("second 60") << QByteArray("12:00:60 PM") << false;
    QTest::newRow("lower-case suffix") << QByteArray("08:30:00 am") << false;
    QTest::newRow("mixed-case suffix") << QByteArray("08:30:00 Am") << false;
    QTest::newRow("other letter") << QByteArray("08:30:00 XM") << false;
    QTest::newRow("no leading zero") << QByteArray("8:30:00 AM") << false;
    QTest::newRow("no seconds") << QByteArray("08:30 AM") << false;
    QTest::newRow("no blank") << QByteArray("08:30:00AM") << false;
    QTest::newRow("two blanks") << QByteArray("08:30:00  AM") << false;
    QTest::newRow("three-digit seconds") << QByteArray("08:30:000 AM") << false;
    QTest::newRow("third colon") << QByteArray("08:30:00:00 AM") << false;
    // Eleven characters and two colons, as in a valid time, but the first colon is one place too
    // far right.
    QTest::newRow("parts shifted") << QByteArray("083:0:00 AM") << false;
    // The fourth digit is the letter O, not a zero.
    QTest::newRow("letter in the digits") << QByteArray("08:3O:00 AM") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstValidation::timeText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidTimeText(text), valid);
}

void TstValidation::form_data()
{
    QTest::addColumn<FormContents>("form");
    QTest::addColumn<bool>("valid");
    const std::int32_t once = kFrequencyOnce;
    const std::int32_t daily = kFrequencyDaily;
    const std::int32_t weekly = kFrequencyWeekly;
    QTest::newRow("new date and time") << Form(once, "03/07/2004", 0, "08:30:00 AM") << true;
    // A form is a duplicate when both its date text and its time equal an alarm's. The next two
    // rows change only the date text, to another day and to Daily, and pass.
    QTest::newRow("date and time of an alarm") << Form(once, "03/07/2004", 0, "08:00:00 AM") << false;
    QTest::newRow("same time, other date") << Form(once, "03/08/2004", 0, "08:00:00 AM") << true;
    QTest::newRow("same time as a date alarm, Daily") << Form(daily, "Daily", 0, "08:00:00 AM") << true;
    QTest::newRow("Daily and time of a daily alarm") << Form(daily, "Daily", 0, "09:15:00 PM") << false;
    // The radio button does not limit what the date box may say: the word Daily is accepted in
    // Once mode too.
    QTest::newRow("Daily typed in Once mode") << Form(once, "Daily", 0, "10:00:00 AM") << true;
    QTest::newRow("daily in lower case") << Form(daily, "daily", 0, "10:00:00 AM") << false;
    QTest::newRow("bad date") << Form(once, "13/07/2004", 0, "08:30:00 AM") << false;
    QTest::newRow("bad time") << Form(once, "03/07/2004", 0, "08:30:00 am") << false;
    QTest::newRow("empty date box") << Form(once, "", 0, "08:30:00 AM") << false;
    // In weekly mode the weekly choice stands in for the date box, whose content is not looked at.
    // Choice 1 at 07:00:00 AM is free, because the weekly alarm at that time has choice 0.
    QTest::newRow("weekly ignores a garbage date box") << Form(weekly, "garbage!!", 1, "07:00:00 AM") << true;
    QTest::newRow("weekly ignores an empty date box") << Form(weekly, "", 1, "07:00:00 AM") << true;
    QTest::newRow("weekly still checks the time") << Form(weekly, "03/07/2004", 1, "7:00:00 AM") << false;
    // The duplicate is found although the date box is empty, since the choice's text, Mondays, is
    // what gets compared.
    QTest::newRow("weekly choice and time of an alarm") << Form(weekly, "", 0, "07:00:00 AM") << false;
    // Outside weekly mode the text must be a date or Daily, so a weekly word is refused.
    QTest::newRow("weekly word typed in Once mode") << Form(once, "Mondays", 0, "07:00:00 AM") << false;
    // Date box and time together equal the first alarm, but the choice, Weekends, is compared
    // instead and matches nothing.
    QTest::newRow("date box matches an alarm in weekly mode") << Form(weekly, "03/07/2004", 8, "08:00:00 AM") << true;
}

void TstValidation::form()
{
    QFETCH(FormContents, form);
    QFETCH(bool, valid);
    QCOMPARE(ValidateFormContents(form, ExistingAlarms()), valid);
}

void TstValidation::buttonStates_data()
{
    QTest::addColumn<FormContents>("form");
    // An index of -1 means no selection. listRows is given apart from the alarms, so the
    // empty-list row can turn Clear off while the events array still holds two.
    QTest::addColumn<std::int32_t>("selectedIndex");
    QTest::addColumn<std::int32_t>("listRows");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("clear");

    // Alarm 0 is the selected one, alarm 1 another one at the same date.
    const FormContents same = FormShowing(Selected());
    // Equals the number of alarms that buttonStates() puts in its array.
    const std::int32_t rows = 2;
    QTest::newRow("valid, nothing selected")
        << Form(kFrequencyOnce, "03/07/2004", 0, "10:00:00 AM") << -1 << rows << true << false << false << true;
    QTest::newRow("valid, list empty") << Form(kFrequencyOnce, "03/07/2004", 0, "10:00:00 AM") << -1 << 0 << true
                                       << false << false << false;
    FormContents moved = same;
    moved.timeText = "10:00:00 AM";
    QTest::newRow("selected alarm moved to a free time") << moved << 0 << rows << true << true << true << true;
    // The form duplicates the selected alarm itself, so it is not valid and Add is off; Update is
    // off because nothing differs.
    QTest::newRow("selected alarm unchanged") << same << 0 << rows << false << false << true << true;
    FormContents message = same;
    message.message = "Dentist at noon";
    // Date and time still match the selected alarm, so validation says no and Add stays off.
    // Update is allowed all the same, because the only clash is with the alarm being replaced and
    // another field differs. The sound, alert, kill and minutes rows check that each field counts
    // as a difference.
    QTest::newRow("only the message changed") << message << 0 << rows << false << true << true << true;
    FormContents sound = same;
    sound.soundFile = "bell.mp3";
    QTest::newRow("only the sound changed") << sound << 0 << rows << false << true << true << true;
    FormContents alert = same;
    alert.autoAlert = 0;
    QTest::newRow("only Auto Alert changed") << alert << 0 << rows << false << true << true << true;
    FormContents kill = same;
    kill.autoKill = 0;
    QTest::newRow("only Auto Kill changed") << kill << 0 << rows << false << true << true << true;
    FormContents minutes = same;
    minutes.killChoice = 0;
    QTest::newRow("only the kill time changed") << minutes << 0 << rows << false << true << true << true;
    // Starts from the changed message, so a difference exists; Update must stay off only because
    // 11:00:00 AM belongs to alarm 1.
    FormContents onto = message;
    onto.timeText = "11:00:00 AM";
    QTest::newRow("moved onto the other alarm's time") << onto << 0 << rows << false << false << true << true;
    // Index 5 with two alarms has nothing to compare the form with. Update then follows the form's
    // validity alone, off here and on in the next row, while Remove stays on in both.
    QTest::newRow("selection past the end, form invalid") << message << 5 << rows << false << false << true << true;
    QTest::newRow("selection past the end, form valid") << moved << 5 << rows << true << true << true << true;
    // The time lacks its seconds. A changed message must not let Update through when the time is
    // malformed.
    FormContents bad = message;
    bad.timeText = "10:00 AM";
    QTest::newRow("bad time, other things changed") << bad << 0 << rows << false << false << true << true;
}

void TstValidation::buttonStates()
{
    QFETCH(FormContents, form);
    QFETCH(std::int32_t, selectedIndex);
    QFETCH(std::int32_t, listRows);
    AlarmEventArray events;
    events.Append(Selected());
    // A copy that differs only in its time, so nothing but the time tells the two alarms apart.
    AlarmEvent other = Selected();
    other.timeText = "11:00:00 AM";
    events.Append(other);

    // The verdict is worked out from the same array that the button states are, as the two have to
    // agree on which alarms exist.
    const FormButtonStates states
        = ButtonStatesFor(ValidateFormContents(form, events), form, events, selectedIndex, listRows);
    QTEST(states.add, "add");
    QTEST(states.update, "update");
    QTEST(states.remove, "remove");
    QTEST(states.clear, "clear");
}

void TstValidation::eventFromForm_data()
{
    QTest::addColumn<FormContents>("form");
    QTest::addColumn<QByteArray>("dateText");
    // For weekly alarms this is the index of the weekly choice: 6 for Sundays, 8 for Weekends.
    QTest::addColumn<std::int32_t>("repeatCode");
    // Sundays give 1, Mondays 2 and Weekends 9; an alarm that is not weekly gives 0.
    QTest::addColumn<std::int32_t>("weekdayCode");

    // The date box holds a proper date, which weekly mode must pass over in favour of the choice's
    // text.
    QTest::newRow("Sundays") << Form(kFrequencyWeekly, "03/07/2004", 6, "07:00:00 AM") << QByteArray("Sundays") << 6
                             << 1;
    QTest::newRow("Weekends") << Form(kFrequencyWeekly, "", 8, "07:00:00 AM") << QByteArray("Weekends") << 8 << 9;
    QTest::newRow("Mondays") << Form(kFrequencyWeekly, "", 0, "07:00:00 AM") << QByteArray("Mondays") << 0 << 2;
    // Weekly choice 3 is left set in this row and those below, and must leave no trace in the
    // codes.
    QTest::newRow("Daily radio") << Form(kFrequencyDaily, "Daily", 3, "07:00:00 AM") << QByteArray("Daily")
                                 << kRepeatDaily << 0;
    // The text decides and not the radio button: Daily typed in Once mode makes a daily alarm, and
    // the last row's date in Daily mode makes a single one.
    QTest::newRow("Daily typed in Once mode")
        << Form(kFrequencyOnce, "Daily", 3, "07:00:00 AM") << QByteArray("Daily") << kRepeatDaily << 0;
    QTest::newRow("date") << Form(kFrequencyOnce, "03/07/2004", 3, "07:00:00 AM") << QByteArray("03/07/2004")
                          << kRepeatOnce << 0;
    QTest::newRow("date text in Daily mode")
        << Form(kFrequencyDaily, "03/07/2004", 3, "07:00:00 AM") << QByteArray("03/07/2004") << kRepeatOnce << 0;
}

void TstValidation::eventFromForm()
{
    QFETCH(FormContents, form);
    // The blanks at both ends must survive, so the message is not trimmed on its way into the
    // alarm.
    form.message = " Take the pills ";
    form.autoAlert = 1;
    form.autoKill = 0;
    // Index 7 stands for the 30 minutes expected at the end.
    form.killChoice = 7;

    const AlarmEvent event = EventFromForm(form);
    QTEST(event.dateText, "dateText");
    QTEST(event.repeatCode, "repeatCode");
    QTEST(event.weekdayCode, "weekdayCode");
    QCOMPARE(event.timeText, QByteArray("07:00:00 AM"));
    QCOMPARE(event.message, QByteArray(" Take the pills "));
    QCOMPARE(event.autoAlert, 1);
    QCOMPARE(event.autoKill, 0);
    // The kill time is stored whether Auto Kill is on or not.
    QCOMPARE(event.killMinutes, 30);
}

QTEST_APPLESS_MAIN(TstValidation)
#include "tst_validation.moc"
