// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/AlarmFile.h"

#include "model/AlarmTables.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QTest>
#include <limits>

namespace {
// Checks the alarm file's reader, number parser, writer and digest against literal bytes and
// against each other. Reading tests pass bytes to ReadAlarmFile and flatten the result with
// Describe, so that an expected alarm is one line of text. Writing tests build alarms with the
// Fixtures helpers and compare the exact bytes; later tests chain writer and reader to show that
// nothing is lost or keeps changing. The tests share no state but these constants, the first of
// which is a complete file: a count line, then nine lines for its record.
const QByteArray kExample = "1\r\nDaily\r\n07:30:00 AM\r\nWake up\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n";
// The record of kExample as Describe prints it. The weekday at the end is not in the file: the
// reader derives it from the repeat code, and -2 gives 0.
const QByteArray kWakeUp = "Daily|07:30:00 AM|Wake up|alarm.wav|-|-2|1|0|5|w0";
// What the reader makes of a record with no lines left: empty texts and zeros. Repeat code 0 is
// itself a weekly choice, Mondays, hence weekday 2 and not 0.
const QByteArray kBlank = "||||-|0|0|0|0|w2";

// One record as "date|time|message|sound|extra|repeat|alert|kill|minutes|weekday".
QByteArray Describe(const std::vector<AlarmEvent>& events)
{
    // No alarms give an empty string, which is what the rows with a count of zero or less expect.
    QByteArrayList records;
    for (const AlarmEvent& e : events) {
        records << QByteArrayList { e.dateText, e.timeText, e.message, e.soundFile, e.extraFlag ? "x" : "-",
            QByteArray::number(e.repeatCode), QByteArray::number(e.autoAlert), QByteArray::number(e.autoKill),
            QByteArray::number(e.killMinutes), "w" + QByteArray::number(e.weekdayCode) }
                       .join('|');
    }
    return records.join(" / ");
}

// A file with one record whose nine lines are given, LF-ended.
QByteArray OneRecord(const QByteArrayList& lines)
{
    // The lines are joined as given, so a line that ends in CR becomes one with a CR LF end.
    return "1\n" + lines.join('\n') + '\n';
}

using Fixtures::Daily;
using Fixtures::Once;
using Fixtures::Record;
using Fixtures::Weekly;
using Fixtures::WithKillTime;
using Fixtures::WithPrompt;
using Fixtures::WithSound;
}

// Qt Test calls a slot ending in _data first, to fill a table, and then runs the slot of the same
// name once for each row.
class TstAlarmFile : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void number_data();
    void number();
    void damagedCountIsBounded_data();
    void damagedCountIsBounded();
    void writesTheExampleByteForByte();
    void writesEveryFieldInRecordOrder();
    void lineFeedInATextKeepsTheLayout();
    void roundTripIsByteIdentical();
    void readingIsAFixedPointAfterOneSave_data();
    void readingIsAFixedPointAfterOneSave();
    void digestFollowsTheFileBytes_data();
    void digestFollowsTheFileBytes();
};

void TstAlarmFile::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("alarms");

    QByteArray lf = kExample;
    lf.replace("\r\n", "\n");
    QByteArray mixed = kExample;
    // Only the time line ends in AM, so it alone gets a bare LF while the others keep CR LF.
    mixed.replace("AM\r\n", "AM\n");
    QTest::newRow("CR LF line ends") << kExample << kWakeUp;
    QTest::newRow("LF line ends") << lf << kWakeUp;
    QTest::newRow("mixed line ends") << mixed << kWakeUp;
    QTest::newRow("last line without line end") << kExample.chopped(2) << kWakeUp;
    // Only the CR directly before the LF belongs to the line end: "AM\r\r\n" reads as "AM\r".
    QTest::newRow("CR not before LF stays in the text")
        << QByteArray("1\r\nDa\rily\r\n07:30:00 AM\r\r\nWake up\r\nalarm.wav\r\n0\r\n-2\r\n1\r\n0\r\n5\r\n")
        << QByteArray("Da\rily|07:30:00 AM\r|Wake up|alarm.wav|-|-2|1|0|5|w0");
    // The explicit length 3 keeps the bytes after the NUL, where a plain literal would end. The
    // expected text adds its NUL as a separate character for the same reason.
    QTest::newRow("bytes kept as they are")
        << OneRecord({ "\xff\xfe", QByteArray("a\0b", 3), "  padded  ", "\x80.wav", "0", "-1", "0", "0", "1" })
        << QByteArray("\xff\xfe|a") + '\0' + "b|  padded  |\x80.wav|-|-1|0|0|1|w0";

    // The six missing lines read as empty texts and zeros. The repeat code is then 0, so the
    // weekday is 2 although the date text says Daily.
    QTest::newRow("missing lines read empty")
        << QByteArray("1\r\nDaily\r\n07:30:00 AM\r\n") << QByteArray("Daily|07:30:00 AM|||-|0|0|0|0|w2");
    QTest::newRow("count larger than records adds blank alarms") << QByteArray("2\r\n") << kBlank + " / " + kBlank;
    // sliced(3) drops the count line "1\r\n" and leaves the bare record. Of the three alarms
    // counted, the first is whole, the second has only its date line and the third has nothing.
    QTest::newRow("record cut short, then a blank alarm") << kExample.sliced(3).prepend("3\r\n") + "Weekends\r\n"
                                                          << kWakeUp + " / Weekends||||-|0|0|0|0|w2 / " + kBlank;
    QTest::newRow("lines after the last record ignored") << kExample + kExample.sliced(3) + "junk\r\n" << kWakeUp;

    // sliced(1) drops only the digit of the count and keeps its line end, so the text put in front
    // becomes the new count line. With nothing in front, the count line is empty and reads as 0.
    QTest::newRow("count 0") << kExample.sliced(1).prepend("0") << QByteArray();
    QTest::newRow("negative count") << kExample.sliced(1).prepend("-1") << QByteArray();
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("empty count line") << kExample.sliced(1) << QByteArray();
    QTest::newRow("count line of text") << kExample.sliced(1).prepend("one") << QByteArray();
    QTest::newRow("count with blanks and junk") << kExample.sliced(1).prepend(" \t1 alarm") << kWakeUp;

    QTest::newRow("numbers with blanks and junk")
        << OneRecord({ "Daily", "07:30:00 AM", "Wake up", "alarm.wav", " 0", "\t-2", "1 on", "0\r", "5 Minutes" })
        << kWakeUp;
    QTest::newRow("numbers without digits read 0")
        << OneRecord({ "Daily", "07:30:00 AM", "", "", "", "Daily", "-", "+", "x5" })
        << QByteArray("Daily|07:30:00 AM|||-|0|0|0|0|w2");
    // The reader does not correct odd values: 12, 7 and -3 stay. Only the last number changes,
    // because it does not fit 32 bits and clamps to 2147483647.
    QTest::newRow("values out of range taken as they stand")
        << OneRecord({ "Mondays", "07:30:00 AM", "", "", "0", "12", "7", "-3", "99999999999" })
        << QByteArray("Mondays|07:30:00 AM|||-|12|7|-3|2147483647|w0");

    // The flag is set only when the line's number is exactly 1. " 1" and "01" both read as 1,
    // while 2, 11 and -1 are numbers other than 0 that still leave it unset.
    const auto flag = [](const char* line) {
        return OneRecord({ "Daily", "07:30:00 AM", "", "", line, "-2", "0", "0", "5" });
    };
    QTest::newRow("extraFlag 1 set") << flag("1") << QByteArray("Daily|07:30:00 AM|||x|-2|0|0|5|w0");
    QTest::newRow("extraFlag  1 with blank set") << flag(" 1") << QByteArray("Daily|07:30:00 AM|||x|-2|0|0|5|w0");
    QTest::newRow("extraFlag 01 set") << flag("01") << QByteArray("Daily|07:30:00 AM|||x|-2|0|0|5|w0");
    QTest::newRow("extraFlag 0 not set") << flag("0") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");
    QTest::newRow("extraFlag 2 not set") << flag("2") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");
    QTest::newRow("extraFlag 11 not set") << flag("11") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");
    QTest::newRow("extraFlag -1 not set") << flag("-1") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");
    QTest::newRow("extraFlag empty not set") << flag("") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");
    QTest::newRow("extraFlag word not set") << flag("yes") << QByteArray("Daily|07:30:00 AM|||-|-2|0|0|5|w0");

    // The date text is Fridays in each row, so a right weekday can only come from the repeat code:
    // 4 gives 6, 6 gives 1 and 8 gives 9. Codes outside 0 to 8 give 0.
    const auto weekly = [](const char* repeat) {
        return OneRecord({ "Fridays", "07:30:00 AM", "", "", "0", repeat, "0", "0", "5" });
    };
    QTest::newRow("weekday of Fridays rebuilt") << weekly("4") << QByteArray("Fridays|07:30:00 AM|||-|4|0|0|5|w6");
    QTest::newRow("weekday of Sundays rebuilt") << weekly("6") << QByteArray("Fridays|07:30:00 AM|||-|6|0|0|5|w1");
    QTest::newRow("weekday of Weekends rebuilt") << weekly("8") << QByteArray("Fridays|07:30:00 AM|||-|8|0|0|5|w9");
    QTest::newRow("no weekday past the table") << weekly("9") << QByteArray("Fridays|07:30:00 AM|||-|9|0|0|5|w0");
    QTest::newRow("no weekday for one date") << weekly("-1") << QByteArray("Fridays|07:30:00 AM|||-|-1|0|0|5|w0");
}

void TstAlarmFile::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, alarms);
    QCOMPARE(Describe(ReadAlarmFile(file)), alarms);
}

void TstAlarmFile::number_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("value");
    constexpr int max = std::numeric_limits<std::int32_t>::max();
    constexpr int min = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("plain") << QByteArray("42") << 42;
    QTest::newRow("minus") << QByteArray("-2") << -2;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    // Each of these characters is skipped before the number, CR included; after the digits, the
    // first character that is not a digit ends it.
    QTest::newRow("leading blanks of every kind") << QByteArray(" \t\v\f\r 9") << 9;
    QTest::newRow("junk after the digits") << QByteArray("5 Minutes") << 5;
    QTest::newRow("blank between digits ends them") << QByteArray("1 2") << 1;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("no digits") << QByteArray("abc") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("sign only") << QByteArray("-") << 0;
    QTest::newRow("blank after the sign") << QByteArray("- 5") << 0;
    QTest::newRow("two signs") << QByteArray("--5") << 0;
    // The digits stop at the x, so only the leading 0 counts.
    QTest::newRow("hexadecimal is not read") << QByteArray("0x10") << 0;
    QTest::newRow("largest") << QByteArray("2147483647") << max;
    QTest::newRow("smallest") << QByteArray("-2147483648") << min;
    QTest::newRow("one above the largest clamps") << QByteArray("2147483648") << max;
    QTest::newRow("one below the smallest clamps") << QByteArray("-2147483649") << min;
    // This is 2 to the power 32, plus 1. Cut to 32 bits it would be 1, and a damaged flag line
    // would read as set.
    QTest::newRow("a wrap to 1 would set a flag") << QByteArray("4294967297") << max;
    // 400 digits overflow a 64-bit integer too, so parsing into a wider type and clamping
    // afterwards would not be enough.
    QTest::newRow("long run of digits clamps") << QByteArray(400, '9') << max;
    QTest::newRow("long negative run clamps") << QByteArray(400, '9').prepend('-') << min;
}

void TstAlarmFile::number()
{
    QFETCH(QByteArray, line);
    QFETCH(int, value);
    QCOMPARE(ReadAlarmFileNumber(line), value);
}

void TstAlarmFile::damagedCountIsBounded_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("loaded");
    // The bound limits the blank alarms added after the file's last record, not the total: 5000
    // records with a huge count load 5000 + bound alarms.
    constexpr int bound = kMaxBlankAlarmsPastEnd;
    QTest::newRow("count exactly at the bound") << QByteArray::number(1 + bound) << 1 << 1 + bound;
    // The count asks for 1 + bound blank alarms after the one record, and the last of them is
    // dropped.
    QTest::newRow("count one past the bound") << QByteArray::number(2 + bound) << 1 << 1 + bound;
    QTest::newRow("largest count, one record") << QByteArray("2147483647") << 1 << 1 + bound;
    QTest::newRow("largest count, no record") << QByteArray("2147483647") << 0 << bound;
    QTest::newRow("largest count, many records") << QByteArray("2147483647") << 5000 << 5000 + bound;
    QTest::newRow("overflowing count") << QByteArray(40, '9') << 1 << 1 + bound;
}

void TstAlarmFile::damagedCountIsBounded()
{
    QFETCH(QByteArray, count);
    QFETCH(int, records);
    QFETCH(int, loaded);
    QByteArray file = count + "\r\n";
    for (int i = 0; i < records; ++i)
        file += kExample.sliced(3);

    QElapsedTimer timer;
    timer.start();
    const std::vector<AlarmEvent> events = ReadAlarmFile(file);
    // The time limit catches a reader that works through the whole claimed count, up to
    // 2147483647, even if it returns the right number of alarms.
    QVERIFY2(timer.elapsed() < 500, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
    QCOMPARE(static_cast<int>(events.size()), loaded);
    if (records > 0)
        QCOMPARE(Describe({ events.front() }), kWakeUp);
    // The count exceeds the records in each row, so the last alarm loaded is a blank one. A wrong
    // size has already ended the test above.
    QCOMPARE(Describe({ events.back() }), kBlank);
}

void TstAlarmFile::writesTheExampleByteForByte()
{
    AlarmEventArray events;
    QCOMPARE(WriteAlarmFile(events), QByteArray("0\r\n"));

    // The prompt accounts for the 1 on the auto-alert line and the kill time for the 5 on the last
    // line.
    events.Append(WithKillTime(WithPrompt(WithSound(Daily("07:30:00 AM", "Wake up"), "alarm.wav")), 5));
    QCOMPARE(WriteAlarmFile(events), kExample);
}

void TstAlarmFile::writesEveryFieldInRecordOrder()
{
    // The values differ from the first alarm's in the extra flag, repeat code, auto-kill and kill
    // minutes, so a field written in another's place shows in the bytes.
    AlarmEvent event = Once("01/02/2030", "12:00:00 PM", "Lunch");
    event.soundFile = "";
    event.extraFlag = true;
    event.autoAlert = 0;
    event.autoKill = 1;
    event.killMinutes = 60;
    AlarmEventArray events;
    events.Append(WithKillTime(WithSound(Weekly(4, "06:00:00 AM"), "alarm.wav"), 0));
    events.Append(event);
    // An empty message or sound still takes its own line; without it, the fields after it would be
    // read one line too early.
    QCOMPARE(WriteAlarmFile(events),
        QByteArray("2\r\n"
                   "Fridays\r\n06:00:00 AM\r\n\r\nalarm.wav\r\n0\r\n4\r\n0\r\n0\r\n0\r\n"
                   "01/02/2030\r\n12:00:00 PM\r\nLunch\r\n\r\n1\r\n-1\r\n0\r\n1\r\n60\r\n"));
}

void TstAlarmFile::lineFeedInATextKeepsTheLayout()
{
    // Each line feed is written as a blank and the CR before it stays, so "line\r\nsecond" comes
    // back as "line\r second".
    AlarmEvent pasted = WithKillTime(Daily("07:30:00 AM", "first line\r\nsecond\nthird"), 0);
    pasted.soundFile = "odd\nname.wav";
    AlarmEventArray events;
    events.Append(pasted);
    // The second alarm shows whether the layout held: the three line feeds above, written as they
    // are, would push its fields three lines down.
    events.Append(WithKillTime(WithSound(Weekly(0, "06:00:00 AM", "Gym"), "alarm.wav"), 0));
    const std::vector<AlarmEvent> read = ReadAlarmFile(WriteAlarmFile(events));
    QCOMPARE(Describe(read),
        QByteArray("Daily|07:30:00 AM|first line\r second third|odd name.wav|-|-2|0|0|0|w0 / "
                   "Mondays|06:00:00 AM|Gym|alarm.wav|-|0|0|0|0|w2"));
}

void TstAlarmFile::roundTripIsByteIdentical()
{
    AlarmEventArray events;
    events.Append(Daily("07:30:00 AM", "Wake up"));
    events.Append(Weekly(8, "10:00:00 AM"));
    events.Append(Once("12/31/2029", "11:59:59 PM", "caf\xc3\xa9 \xff\xfe\x80 not UTF-8"));
    // The length 27 counts the whole literal, including the NUL and the three letters after it.
    events.Append(Weekly(0, "01:00:00 AM", QByteArray("tab\there, CR\rthere, NUL\0end", 27)));
    events.Append(Weekly(6, "02:00:00 PM", QByteArray(100000, 'x')));
    // Holds the extremes: the smallest and largest 32-bit numbers, which must come back without
    // clamping, an alert value other than 0 and 1, empty texts and a sound path that is not valid
    // UTF-8.
    AlarmEvent odd = Record(std::numeric_limits<std::int32_t>::min(), "", "", "");
    odd.soundFile = "C:\\Sounds\\\xe9t\xe9.mp3";
    odd.extraFlag = true;
    odd.autoAlert = 7;
    odd.autoKill = -1;
    odd.killMinutes = std::numeric_limits<std::int32_t>::max();
    events.Append(odd);

    const QByteArray saved = WriteAlarmFile(events);
    const std::vector<AlarmEvent> read = ReadAlarmFile(saved);
    // QCOMPARE leaves the test when the sizes differ, so the indexing below stays inside the
    // vector.
    QCOMPARE(static_cast<int>(read.size()), events.Count());
    AlarmEventArray reread;
    for (int i = 0; i < events.Count(); ++i) {
        QCOMPARE(read[static_cast<std::size_t>(i)], events.At(i));
        reread.Append(read[static_cast<std::size_t>(i)]);
    }
    QCOMPARE(WriteAlarmFile(reread), saved);
}

void TstAlarmFile::readingIsAFixedPointAfterOneSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("LF only") << QByteArray(kExample).replace("\r\n", "\n");
    QTest::newRow("record cut short") << QByteArray("2\r\nDaily\r\n07:30:00 AM");
    // The first save writes these numbers in plain form: "1x" becomes 1, "abc" becomes 0 and
    // 9999999999 becomes 2147483647. From then on they must not change.
    QTest::newRow("junk numbers") << OneRecord({ "a", "b", "c", "d", "1x", " -2 ", "abc", "+1", "9999999999" });
    QTest::newRow("stray CRs") << QByteArray("1\r\r\n\r\nx\r\r\r\n\r");
    QTest::newRow("trailing lines") << kExample + "more\r\nlines";
}

void TstAlarmFile::readingIsAFixedPointAfterOneSave()
{
    QFETCH(QByteArray, file);
    // One load and save. The result may differ from a damaged input, but it has the writer's own
    // layout, so a second pass must return the same bytes.
    const auto resave = [](const QByteArray& bytes) {
        AlarmEventArray events;
        for (const AlarmEvent& event : ReadAlarmFile(bytes))
            events.Append(event);
        return WriteAlarmFile(events);
    };
    const QByteArray once = resave(file);
    QCOMPARE(resave(once), once);
}

void TstAlarmFile::digestFollowsTheFileBytes_data()
{
    // The name of the change serves both as the row's name and as its data; Qt Test turns the char
    // pointer into the QString the column holds.
    QTest::addColumn<QString>("change");
    // Each change to the second of two alarms; the digest must differ exactly when the file would.
    for (const char* change : { "none", "date", "time", "message", "sound", "extra flag", "repeat code", "auto-alert",
             "auto-kill", "kill minutes", "text moved across a field boundary", "order", "one alarm fewer",
             "a line feed for the blank it is written as", "weekday code, which the file does not hold" })
        QTest::newRow(change) << change;
}

void TstAlarmFile::digestFollowsTheFileBytes()
{
    QFETCH(QString, change);
    const AlarmEvent first = Daily("07:30:00 AM", "Wake up");
    AlarmEvent second = Weekly(0, "06:00:00 AM", "Gym bag");
    // Built before the second alarm is edited, so it keeps the state that the change is compared
    // with.
    const AlarmEventArray original = Fixtures::Alarms({ first, second });
    AlarmEventArray changed = original;
    if (change == QLatin1String("date"))
        second.dateText = "Tuesdays";
    else if (change == QLatin1String("time"))
        second.timeText = "06:00:01 AM";
    else if (change == QLatin1String("message"))
        second.message = "Gym bag!";
    else if (change == QLatin1String("sound"))
        second.soundFile = "bell.wav";
    else if (change == QLatin1String("extra flag"))
        second.extraFlag = true;
    else if (change == QLatin1String("repeat code"))
        second.repeatCode = 1;
    else if (change == QLatin1String("auto-alert"))
        second.autoAlert = 1;
    else if (change == QLatin1String("auto-kill"))
        second.autoKill = 1;
    else if (change == QLatin1String("kill minutes"))
        second.killMinutes = 6;
    else if (change == QLatin1String("text moved across a field boundary")) {
        // The two texts joined are the same as before, "06:00:00 AMGym bag". A digest that ran the
        // fields together without marking their ends would miss this change.
        second.timeText = "06:00:00 AMGym";
        second.message = " bag";
    } else if (change == QLatin1String("a line feed for the blank it is written as"))
        second.message = "Gym\nbag";
    else if (change == QLatin1String("weekday code, which the file does not hold"))
        second.weekdayCode = 5;
    // Changes to the list itself build it anew. The others put the edited second alarm back in its
    // place, which for "none" is an unchanged one.
    if (change == QLatin1String("order"))
        changed = Fixtures::Alarms({ second, first });
    else if (change == QLatin1String("one alarm fewer"))
        changed = Fixtures::Alarms({ first });
    else
        changed.SetAt(1, second);

    // The expected answer comes from the writer, not from a table. The test fails both when the
    // digest misses a change in the bytes and when it reports one the file would not show, such as
    // the weekday code.
    const bool sameFile = WriteAlarmFile(changed) == WriteAlarmFile(original);
    QCOMPARE(AlarmFileDigest(changed) == AlarmFileDigest(original), sameFile);
}

// Runs without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TstAlarmFile)
#include "tst_alarmfile.moc"
