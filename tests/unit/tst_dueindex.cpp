// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DueIndex.h"
#include "engine/DueRule.h"
#include "support/Fixtures.h"

#include <QTest>

#include <random>

namespace {
using Fixtures::Daily;
using Fixtures::Once;
using Fixtures::Record;
using Fixtures::Weekly;

// Checks that DueIndex::FindDue reports the right alarms in the right order, and still does after
// the list it searched has changed. Each test builds a list from fixtures, queries it through
// Found and compares (moment, list position) pairs, the last test taking its expected pairs from
// DueAt. One DueIndex serves all the queries of a test, so a later query would expose anything
// stale from an earlier one. Moment does not derive the weekday from the date: the caller passes
// it, with Sunday as 1.
ClockMoment Moment(const char* date, const char* time, int weekday)
{
    return { { date, time }, weekday };
}

// The due alarms as (moment, index) pairs.
std::vector<std::pair<std::size_t, std::int32_t>> Found(
    DueIndex& index, const AlarmEventArray& events, const std::vector<ClockMoment>& moments)
{
    std::vector<std::pair<std::size_t, std::int32_t>> found;
    // The order of FindDue is kept, so comparing the pairs checks the order too. Ids are turned
    // into positions in the list as it is now, so an alarm's pair changes when one before it is
    // removed.
    for (const DueAlarm& due : index.FindDue(events, moments))
        found.emplace_back(due.moment, events.IndexOfId(due.id));
    return found;
}

using Pairs = std::vector<std::pair<std::size_t, std::int32_t>>;
}

class TstDueIndex : public QObject {
    Q_OBJECT
private slots:
    void severalMomentsFireByMomentThenListOrder();
    void followsEveryChangeOfTheList();
    void followsAListReplacedByAnother();
    void agreesWithTheRuleOnRandomLists();
};

void TstDueIndex::severalMomentsFireByMomentThenListOrder()
{
    AlarmEventArray events;
    events.Append(Daily("02:10:03 AM")); // 0
    events.Append(Once("03/10/2024", "02:10:01 AM")); // 1
    events.Append(Once("03/11/2024", "02:10:01 AM")); // 2: another day
    events.Append(Daily("02:10:01 AM")); // 3
    events.Append(Weekly(5, "02:10:02 AM")); // 4: not on a Sunday
    events.Append(Weekly(6, "02:10:02 AM")); // 5
    events.Append(Daily("02:10:04 AM")); // 6: no such moment
    const std::vector<ClockMoment> moments {
        Moment("03/10/2024", "02:10:01 AM", 1),
        Moment("03/10/2024", "02:10:02 AM", 1),
        Moment("03/10/2024", "02:10:03 AM", 1),
    };
    DueIndex index;
    // Alarm 0 is first in the list but comes last here, because its time is that of moment 2.
    // Alarms 1 and 3 share moment 0 and keep their list order.
    QCOMPARE(Found(index, events, moments), Pairs({ { 0, 1 }, { 0, 3 }, { 1, 5 }, { 2, 0 } }));
    QVERIFY(index.FindDue(events, {}).empty());
}

void TstDueIndex::followsEveryChangeOfTheList()
{
    const std::vector<ClockMoment> nine { Moment("07/03/2024", "09:00:00 AM", 4) };
    AlarmEventArray events;
    DueIndex index;
    // Querying the empty list first means that the appends below must be noticed by an index
    // already in use.
    QCOMPARE(Found(index, events, nine), Pairs());

    events.Append(Daily("08:00:00 AM", "a"));
    events.Append(Daily("09:00:00 AM", "b"));
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 1 } }));

    events.Append(Daily("09:00:00 AM", "c"));
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 1 }, { 0, 2 } }));

    events.SetAt(0, Daily("09:00:00 AM", "a at nine"));
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 0 }, { 0, 1 }, { 0, 2 } }));

    events.SetAt(1, Daily("10:00:00 AM", "b at ten"));
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 0 }, { 0, 2 } }));

    // Removing the first alarm moves "c" from position 2 to 1, while "b at ten" moves to 0 and
    // stays silent.
    events.RemoveAt(0);
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 1 } }));

    events.RemoveAll();
    QCOMPARE(Found(index, events, nine), Pairs());
}

void TstDueIndex::followsAListReplacedByAnother()
{
    const std::vector<ClockMoment> nine { Moment("07/03/2024", "09:00:00 AM", 4) };
    // Two lists built the same way, different in content.
    AlarmEventArray first;
    first.Append(Daily("09:00:00 AM"));
    AlarmEventArray second;
    second.Append(Daily("10:00:00 AM"));

    AlarmEventArray events = first;
    DueIndex index;
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 0 } }));
    // Both lists hold one alarm, so neither the count nor the way of building tells them apart;
    // only the content does.
    events = second;
    QCOMPARE(Found(index, events, nine), Pairs());
    events = first;
    QCOMPARE(Found(index, events, nine), Pairs({ { 0, 0 } }));
}

void TstDueIndex::agreesWithTheRuleOnRandomLists()
{
    // Few distinct texts, so that most alarms share a time with others and many are due.
    const char* const times[] = { "09:00:00 AM", "09:00:01 AM", "09:00:00 PM", "9:00:00 AM", "09:00:00 am" };
    const char* const dates[] = { "07/03/2024", "07/04/2024", "Daily" };
    std::mt19937 random(7);
    AlarmEventArray events;
    for (int i = 0; i < 2000; ++i) {
        // The cast comes before the subtraction because random() is unsigned: a draw of 0 must
        // become -3, not wrap to a huge number.
        const auto repeat = static_cast<std::int32_t>(random() % 12) - 3; // -3 to 8
        events.Append(Record(repeat, dates[random() % 3], times[random() % 5]));
    }
    const std::vector<ClockMoment> moments { Moment("07/03/2024", "09:00:00 AM", 4),
        Moment("07/03/2024", "09:00:01 AM", 4), Moment("07/04/2024", "09:00:00 AM", 5) };
    Pairs expected;
    for (std::size_t m = 0; m < moments.size(); ++m) {
        // Moments outside and alarms inside give the order that FindDue must return.
        for (std::int32_t i = 0; i < events.Count(); ++i) {
            if (DueAt(events.Ref(i), moments[m]))
                expected.emplace_back(m, i);
        }
    }
    // Guards against a comparison of nearly empty lists, which would pass while proving little.
    QVERIFY(expected.size() > 100);
    DueIndex index;
    QCOMPARE(Found(index, events, moments), expected);
}

QTEST_APPLESS_MAIN(TstDueIndex)
#include "tst_dueindex.moc"
