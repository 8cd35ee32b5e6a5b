// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AlarmEvent.h"
#include "model/AlarmEventArray.h"
#include "model/AlarmTables.h"
#include "support/Fixtures.h"

#include <QTest>

namespace {
// Events made here differ in nothing but the message, which is how the list tests tell them apart.
AlarmEvent Named(const char* message)
{
    return Fixtures::Daily("07:00:00 AM", message);
}

QList<QByteArray> Messages(const AlarmEventArray& events)
{
    QList<QByteArray> messages;
    for (std::int32_t i = 0; i < events.Count(); ++i)
        messages.push_back(events.At(i).message);
    return messages;
}
}

// Pins down the alarm data model: the fixed choice tables with their conversions, and the array
// that owns the events. The array tests keep apart an event's index, which shifts when earlier
// events go, and its identity, which does not. They also check that values handed in or out are
// independent of the stored ones, whether events are appended singly or as a whole list.
class TstModel : public QObject {
    Q_OBJECT
private slots:
    void freshEventIsEmpty();
    void weeklyTable_data();
    void weeklyTable();
    void weekdayCodeFor_data();
    void weekdayCodeFor();
    void killTimeTable_data();
    void killTimeTable();
    void killChoiceOutsideTheTable_data();
    void killChoiceOutsideTheTable();
    void killMinutesOutsideTheList();
    void snoozeTableDiffersFromKillTimes();
    void appendReturnsTheOldCount();
    void removeAtMovesLaterEventsDown_data();
    void removeAtMovesLaterEventsDown();
    void copiesShareNothing();
    void bytesSurviveUnchanged();
    void identitiesFollowTheirEvents();
    void appendAllMatchesAppendingEach();
    void textsOfAListOutliveIt();
};

void TstModel::freshEventIsEmpty()
{
    const AlarmEvent event;
    QVERIFY(event.message.isEmpty() && event.soundFile.isEmpty());
    QVERIFY(event.dateText.isEmpty() && event.timeText.isEmpty());
    QCOMPARE(event.weekdayCode, 0);
    // Zero does not mean "no repeat" here: it is the Mondays row, while -1 is one date and -2
    // every day. Code that builds an event has to set it.
    QCOMPARE(event.repeatCode, 0);
    QCOMPARE(event.autoKill, 0);
    QCOMPARE(event.autoAlert, 0);
    QCOMPARE(event.killMinutes, 0);
    QCOMPARE(event.extraFlag, false);
}

void TstModel::weeklyTable_data()
{
    QTest::addColumn<int>("repeatCode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("weekdayCode");
    QTest::newRow("Mondays") << 0 << QByteArray("Mondays") << 2;
    QTest::newRow("Tuesdays") << 1 << QByteArray("Tuesdays") << 3;
    QTest::newRow("Wednesdays") << 2 << QByteArray("Wednesdays") << 4;
    QTest::newRow("Thursdays") << 3 << QByteArray("Thursdays") << 5;
    QTest::newRow("Fridays") << 4 << QByteArray("Fridays") << 6;
    QTest::newRow("Saturdays") << 5 << QByteArray("Saturdays") << 7;
    // Codes 0 to 5 map to code + 2, so Saturdays, 5, gives 7. Sundays breaks the pattern with 1,
    // and Weekdays and Weekends follow as 8 and 9.
    QTest::newRow("Sundays is day 1") << 6 << QByteArray("Sundays") << 1;
    QTest::newRow("Weekdays") << 7 << QByteArray("Weekdays") << 8;
    QTest::newRow("Weekends") << 8 << QByteArray("Weekends") << 9;
}

void TstModel::weeklyTable()
{
    QFETCH(int, repeatCode);
    QFETCH(QByteArray, text);
    QFETCH(int, weekdayCode);
    // Checked before indexing: a failed QCOMPARE leaves the function, so a shorter table is not
    // read past its end.
    QCOMPARE(kWeeklyChoices.size(), std::size_t { 9 });
    QCOMPARE(QByteArray(kWeeklyChoices[static_cast<std::size_t>(repeatCode)].text), text);
    QCOMPARE(WeekdayCodeFor(repeatCode), weekdayCode);
}

void TstModel::weekdayCodeFor_data()
{
    QTest::addColumn<int>("repeatCode");
    QTest::newRow("every day (-2)") << -2;
    QTest::newRow("one date (-1)") << -1;
    QTest::newRow("one past the table (9)") << 9;
    QTest::newRow("hand-edited file (100)") << 100;
    // The two extremes would overflow or wrap if the code were shifted or cast before its range is
    // checked.
    QTest::newRow("most negative") << std::numeric_limits<int>::min();
    QTest::newRow("most positive") << std::numeric_limits<int>::max();
}

void TstModel::weekdayCodeFor()
{
    QFETCH(int, repeatCode);
    // 0 is free to mean "not weekly", since the table's weekday codes run from 1 to 9.
    QCOMPARE(WeekdayCodeFor(repeatCode), 0);
}

void TstModel::killTimeTable_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("minutes");
    QTest::newRow("1 Minute") << 0 << QByteArray("1 Minute") << 1;
    QTest::newRow("2 Minutes") << 1 << QByteArray("2 Minutes") << 2;
    QTest::newRow("3 Minutes") << 2 << QByteArray("3 Minutes") << 3;
    QTest::newRow("4 Minutes") << 3 << QByteArray("4 Minutes") << 4;
    QTest::newRow("5 Minutes") << 4 << QByteArray("5 Minutes") << 5;
    // From here the minutes are no longer choice + 1: choice 5 means 10 minutes, so neither number
    // can replace the other.
    QTest::newRow("10 Minutes") << 5 << QByteArray("10 Minutes") << 10;
    QTest::newRow("15 Minutes") << 6 << QByteArray("15 Minutes") << 15;
    QTest::newRow("30 Minutes") << 7 << QByteArray("30 Minutes") << 30;
    QTest::newRow("45 Minutes") << 8 << QByteArray("45 Minutes") << 45;
    QTest::newRow("60 Minutes") << 9 << QByteArray("60 Minutes") << 60;
}

void TstModel::killTimeTable()
{
    QFETCH(int, choice);
    QFETCH(QByteArray, text);
    QFETCH(int, minutes);
    QCOMPARE(kKillChoices.size(), std::size_t { 10 });
    QCOMPARE(QByteArray(kKillChoices[static_cast<std::size_t>(choice)].text), text);
    QCOMPARE(KillMinutesForChoice(choice), minutes);
    // The way back must give the same row, which holds as long as no two rows share their minutes.
    QCOMPARE(KillChoiceForMinutes(minutes), std::optional<int>(choice));
}

void TstModel::killChoiceOutsideTheTable_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("zero") << 0;
    // A value between two rows is not rounded to 5 or 10.
    QTest::newRow("between entries (6)") << 6;
    QTest::newRow("past the last (61)") << 61;
    QTest::newRow("negative") << -5;
}

void TstModel::killChoiceOutsideTheTable()
{
    QFETCH(int, minutes);
    // The answer has to be nullopt and not 0, because 0 is a real choice, "1 Minute".
    QCOMPARE(KillChoiceForMinutes(minutes), std::nullopt);
}

void TstModel::killMinutesOutsideTheList()
{
    // A choice that is no index of the kill-time list (the list has none selected: -1) gives none.
    QCOMPARE(KillMinutesForChoice(-1), 0);
    // The ten rows have indexes 0 to 9, so 10 is the first one past the end. A result of 0 is
    // unambiguous, as no row has 0 minutes.
    QCOMPARE(KillMinutesForChoice(10), 0);
}

void TstModel::snoozeTableDiffersFromKillTimes()
{
    QStringList texts;
    for (const SnoozeChoice& choice : kSnoozeChoices)
        texts.push_back(QString::fromLatin1(choice.text));
    // An index must not be carried from one table to the other: row 1 is "5 Minutes" here but "2
    // Minutes" among the kill times.
    QCOMPARE(texts,
        QStringList({ "1 Minute", "5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes", "45 Minutes", "60 Minutes" }));
}

void TstModel::appendReturnsTheOldCount()
{
    AlarmEventArray events;
    QCOMPARE(events.Count(), 0);
    // The old count is also the index of the new event, so a caller can use the result to reach
    // it.
    QCOMPARE(events.Append(Named("E1")), 0);
    QCOMPARE(events.Append(Named("E2")), 1);
    QCOMPARE(events.Count(), 2);
    events.RemoveAll();
    QCOMPARE(events.Count(), 0);
    // Indexes start again at 0 after clearing, whereas identities do not.
    QCOMPARE(events.Append(Named("E3")), 0);
    QCOMPARE(Messages(events), QList<QByteArray>({ "E3" }));
}

void TstModel::removeAtMovesLaterEventsDown_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<QByteArray>>("left");
    QTest::newRow("first") << 0 << QList<QByteArray>({ "E2", "E3" });
    QTest::newRow("middle") << 1 << QList<QByteArray>({ "E1", "E3" });
    QTest::newRow("last") << 2 << QList<QByteArray>({ "E1", "E2" });
}

void TstModel::removeAtMovesLaterEventsDown()
{
    QFETCH(int, index);
    QFETCH(QList<QByteArray>, left);
    AlarmEventArray events;
    for (const char* message : { "E1", "E2", "E3" })
        events.Append(Named(message));
    events.RemoveAt(index);
    QCOMPARE(events.Count(), 2);
    // Comparing the messages, and not just the count, shows that the right event went and the
    // others kept their order.
    QCOMPARE(Messages(events), left);
}

void TstModel::copiesShareNothing()
{
    const AlarmEvent stored = Named("stored");
    AlarmEventArray events;
    events.Append(stored);
    AlarmEvent copy = events.At(0);
    copy.message = "changed";
    copy.killMinutes = 30;
    // Changing the copy leaves the stored event alone; a change reaches the array through SetAt.
    QCOMPARE(events.At(0).message, QByteArray("stored"));
    QCOMPARE(events.At(0).killMinutes, stored.killMinutes);

    events.SetAt(0, copy);
    copy.message = "changed again";
    QCOMPARE(events.At(0).message, QByteArray("changed"));
    QCOMPARE(events.At(0).killMinutes, 30);
    QCOMPARE(events.Count(), 1);

    // An array copy is a deep copy too.
    AlarmEventArray other = events;
    other.RemoveAll();
    QCOMPARE(events.Count(), 1);
}

void TstModel::bytesSurviveUnchanged()
{
    // Texts are bytes: not valid UTF-8, embedded NUL and a lone high byte stay exactly as stored.
    AlarmEvent event = Named("");
    // The explicit length keeps bytes that a plain C string would lose. The text has 11 bytes, so
    // the 12th is the literal's own terminator, stored here as data.
    event.message = QByteArray("caf\xe9 \xff\xfe end", 12);
    // Without the length the text would end at the embedded NUL, after "/tmp/a".
    event.soundFile = QByteArray("/tmp/a\0b.wav", 12);
    AlarmEventArray events;
    events.Append(event);
    QCOMPARE(events.At(0).message, event.message);
    QCOMPARE(events.At(0).message.size(), 12);
    QCOMPARE(events.At(0).soundFile, event.soundFile);
    QCOMPARE(events.At(0), event);
}

void TstModel::identitiesFollowTheirEvents()
{
    AlarmEventArray events;
    for (const char* message : { "E1", "E2", "E3" })
        events.Append(Named(message));
    const AlarmEventArray::Id second = events.IdAt(1);
    const AlarmEventArray::Id third = events.IdAt(2);

    events.SetAt(1, Named("E2 changed"));
    // Replacing an event's contents keeps its identity, so a holder of the identity still finds it
    // after an edit.
    QCOMPARE(events.IdAt(1), second);
    events.RemoveAt(0);
    QCOMPARE(events.IndexOfId(second), 0);
    QCOMPARE(events.IndexOfId(third), 1);
    events.RemoveAt(0);
    QCOMPARE(events.IndexOfId(second), -1);
    // Works for an identity that is already gone: identities rise along the array, so the answer
    // is the first event with a larger one, here the third.
    QCOMPARE(events.FirstIndexAfterId(second), 0);
    // With nothing after it, the answer is the count, one past the last index, and must not be
    // passed to At unchecked.
    QCOMPARE(events.FirstIndexAfterId(third), 1);

    // A new event never takes an identity that was handed out before.
    events.RemoveAll();
    events.Append(Named("E4"));
    QVERIFY(events.IdAt(0) != second && events.IdAt(0) != third);
    QCOMPARE(events.IndexOfId(third), -1);
}

void TstModel::appendAllMatchesAppendingEach()
{
    // More distinct times than the array shares, so texts of every kind land in the one block; odd
    // bytes, an embedded NUL and empty texts among them.
    std::vector<AlarmEvent> list;
    for (int i = 0; i < 5000; ++i) {
        // The number is not a valid hour; it just makes 5000 different time texts. Messages are
        // empty where i is a multiple of 3.
        AlarmEvent event = Fixtures::Once("12/24/2030", QByteArray::number(i) + ":00:00 AM",
            i % 3 ? "Reminder " + QByteArray::number(i) : QByteArray());
        event.soundFile = i % 2 ? QByteArray("/tmp/a\0b.wav", 12) : QByteArray("caf\xe9.wav");
        event.killMinutes = i;
        list.push_back(event);
    }
    AlarmEventArray eachAppended;
    eachAppended.Append(Named("before"));
    // Copied after the first append, so both arrays start alike and the list is added behind an
    // existing event: entry i of the list lands at index i + 1.
    AlarmEventArray allAppended = eachAppended;
    for (const AlarmEvent& event : list)
        eachAppended.Append(event);
    allAppended.AppendAll(list);

    QCOMPARE(allAppended.Count(), 5001);
    for (std::int32_t i = 0; i < allAppended.Count(); ++i) {
        // At compares contents alone, so the order of the identities is checked separately below.
        // FirstIndexAfterId depends on that order.
        QCOMPARE(allAppended.At(i), eachAppended.At(i));
        if (i > 0)
            QVERIFY(allAppended.IdAt(i) > allAppended.IdAt(i - 1));
    }
    // Index 4 holds list entry 3, whose message is empty; it must not pick up a neighbour's text
    // from the shared block.
    QCOMPARE(allAppended.At(4).message, QByteArray());
    // Entry 4999 has the time "4999:00:00 AM", 13 characters. qstrlen stops at the first NUL, so
    // this proves that a terminator directly follows the text.
    QCOMPARE(qstrlen(allAppended.At(5000).timeText.constData()), std::size_t { 13 });
    // Equal contents do not give equal revisions, so a revision cannot serve to compare two
    // arrays.
    QVERIFY(allAppended.CurrentRevision() != eachAppended.CurrentRevision());
}

void TstModel::textsOfAListOutliveIt()
{
    // The texts of a list appended at once share one block: a copy taken out must stay whole, and
    // apart from the others, when the list goes and when the copy changes.
    AlarmEventArray events;
    events.AppendAll({ Named("first"), Named("second"), Named("third") });
    AlarmEvent kept = events.At(1);
    AlarmEvent other = events.At(2);
    events.RemoveAll();
    QCOMPARE(kept.message, QByteArray("second"));
    // Growing the text and then writing into it in place both have to happen in memory of its own,
    // or they would overwrite "third" or its terminator.
    kept.message.append(" and more");
    kept.message[0] = 'S';
    QCOMPARE(kept.message, QByteArray("Second and more"));
    QCOMPARE(other.message, QByteArray("third"));
    QCOMPARE(qstrlen(other.message.constData()), std::size_t { 5 });

    events.AppendAll({ Named("again") });
    // A text that came from an earlier block and was changed since can be stored again like any
    // other.
    events.SetAt(0, kept);
    QCOMPARE(events.At(0).message, QByteArray("Second and more"));
}

// No application object is created, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TstModel)
#include "tst_model.moc"
