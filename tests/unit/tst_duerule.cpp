// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueRule.h"
#include "model/AlarmTables.h"
#include "support/Fixtures.h"

#include <QTest>

namespace {
// Days as the clock's weekday numbers count them, Sunday first.
const char* const kDayNames[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

using Fixtures::Record;
using Fixtures::Weekly;

// Checks the rule DueAt, which decides whether one alarm rings at one clock moment, without any
// index or list. The weekly tests cross each choice with each weekday and then try weekday codes
// that must match nothing; the last table varies repeat code, date text and time text against one
// fixed moment. Rows flow from each _data method into the test of the same name. The weekday is
// passed separately from the date, so a test can vary it alone.
ClockMoment Moment(const char* date, const char* time, int weekday)
{
    return { { date, time }, weekday };
}
}

// Qt Test runs a slot once for each row that its _data partner adds, so the two names must stay
// paired.
class TstDueRule : public QObject {
    Q_OBJECT
private slots:
    void weeklyChoiceOnEachDay_data();
    void weeklyChoiceOnEachDay();
    void weekdayCodesOutsideTheTableAdmitNoDay();
    void dueAt_data();
    void dueAt();
};

void TstDueRule::weeklyChoiceOnEachDay_data()
{
    // Values are streamed into a row in the order of these columns, and QFETCH later looks them up
    // by the same name and type.
    QTest::addColumn<int>("repeatCode");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<bool>("due");

    // Which days each weekly choice of the weekday list rings on, Sunday first.
    const char* const ringsOn[] = {
        "-X-----", // Mondays
        "--X----", // Tuesdays
        "---X---", // Wednesdays
        "----X--", // Thursdays
        "-----X-", // Fridays
        "------X", // Saturdays
        "X------", // Sundays
        "-XXXXX-", // Weekdays
        "X-----X", // Weekends
    };
    for (int choice = 0; choice < 9; ++choice) {
        for (int day = 0; day < 7; ++day) {
            // The choice is the repeat code and the index in both tables, so their orders must
            // agree. Choice 7 on day 0 reads '-' in "-XXXXX-" and gives the row 7, 1, false:
            // Weekdays do not ring on Sunday.
            QTest::addRow("%s on %s", kWeeklyChoices[static_cast<std::size_t>(choice)].text, kDayNames[day])
                << choice << day + 1 << (ringsOn[choice][day] == 'X');
        }
    }
}

void TstDueRule::weeklyChoiceOnEachDay()
{
    QFETCH(int, repeatCode);
    QFETCH(int, weekday);
    QFETCH(bool, due);
    // The date text of a weekly alarm is its choice's name, never the clock's date.
    const AlarmEvent alarm = Weekly(repeatCode, "07:00:00 AM");
    // The date stays fixed while the weekday runs from 1 to 7, so the outcome must follow the
    // weekday number alone.
    QCOMPARE(DueAt(alarm, Moment("07/02/2024", "07:00:00 AM", weekday)), due);
    // One second later is not due even on a day that the choice admits.
    QVERIFY(!DueAt(alarm, Moment("07/02/2024", "07:00:01 AM", weekday)));
}

void TstDueRule::weekdayCodesOutsideTheTableAdmitNoDay()
{
    for (const std::int32_t code : { -1, 0, 10, 1000 }) {
        AlarmEvent alarm = Weekly(0, "07:00:00 AM");
        // Only the weekday code is replaced; the alarm is otherwise a Mondays one, which would
        // ring in the pass with weekday 2. As a weekday code 0 admits no day, though as a repeat
        // choice 0 means Mondays.
        alarm.weekdayCode = code;
        for (int weekday = 1; weekday <= 7; ++weekday)
            QVERIFY2(!DueAt(alarm, Moment("07/01/2024", "07:00:00 AM", weekday)), qPrintable(QString::number(code)));
    }
}

void TstDueRule::dueAt_data()
{
    QTest::addColumn<int>("repeatCode");
    QTest::addColumn<QByteArray>("dateText");
    QTest::addColumn<QByteArray>("timeText");
    QTest::addColumn<bool>("due");

    // The clock shows 01/05/2025 09:07:05 AM, a Sunday.
    QTest::newRow("one date, same date and time")
        << -1 << QByteArray("01/05/2025") << QByteArray("09:07:05 AM") << true;
    QTest::newRow("one date, one second later") << -1 << QByteArray("01/05/2025") << QByteArray("09:07:06 AM") << false;
    QTest::newRow("one date, passed day") << -1 << QByteArray("01/04/2025") << QByteArray("09:07:05 AM") << false;
    QTest::newRow("one date, PM instead of AM") << -1 << QByteArray("01/05/2025") << QByteArray("09:07:05 PM") << false;
    // This row and the next four name the same moment to a reader, or nearly so, but are spelled
    // differently from the clock's text. None is due: the texts must match exactly, including
    // leading zeros, letter case and spaces.
    QTest::newRow("one date, one-digit hour") << -1 << QByteArray("01/05/2025") << QByteArray("9:07:05 AM") << false;
    QTest::newRow("one date, lower-case am") << -1 << QByteArray("01/05/2025") << QByteArray("09:07:05 am") << false;
    QTest::newRow("one date, missing seconds") << -1 << QByteArray("01/05/2025") << QByteArray("09:07 AM") << false;
    QTest::newRow("one date, trailing space") << -1 << QByteArray("01/05/2025") << QByteArray("09:07:05 AM ") << false;
    QTest::newRow("one date, one-digit month") << -1 << QByteArray("1/05/2025") << QByteArray("09:07:05 AM") << false;
    // The repeat code decides the kind of alarm, not the text: with -1, "Daily" is just a date
    // that the clock never shows.
    QTest::newRow("one date written Daily") << -1 << QByteArray("Daily") << QByteArray("09:07:05 AM") << false;
    QTest::newRow("daily, any date") << -2 << QByteArray("Daily") << QByteArray("09:07:05 AM") << true;
    QTest::newRow("daily, date text ignored") << -2 << QByteArray("12/31/1999") << QByteArray("09:07:05 AM") << true;
    QTest::newRow("daily, other time") << -2 << QByteArray("Daily") << QByteArray("09:07:04 AM") << false;
    // Codes below -1 behave as daily, so -7 rings whatever its date text says.
    QTest::newRow("other negative code, as daily") << -7 << QByteArray("anything") << QByteArray("09:07:05 AM") << true;
    QTest::newRow("Sundays on a Sunday") << 6 << QByteArray("Sundays") << QByteArray("09:07:05 AM") << true;
    QTest::newRow("Weekdays on a Sunday") << 7 << QByteArray("Weekdays") << QByteArray("09:07:05 AM") << false;
}

void TstDueRule::dueAt()
{
    QFETCH(int, repeatCode);
    QFETCH(QByteArray, dateText);
    QFETCH(QByteArray, timeText);
    QFETCH(bool, due);
    const AlarmEvent alarm = Record(repeatCode, dateText, timeText);
    // The weekday 1 agrees with the Sunday of this date; the two weekly rows depend on it, while
    // the others are settled by code and text.
    QCOMPARE(DueAt(alarm, Moment("01/05/2025", "09:07:05 AM", 1)), due);
}

QTEST_APPLESS_MAIN(TstDueRule)
#include "tst_duerule.moc"
