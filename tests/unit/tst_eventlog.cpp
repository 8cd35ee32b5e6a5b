// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/EventLog.h"

#include <QTest>

// Checks the three functions that work on the event log, which is held as one byte array with CR
// LF line ends and an empty line between entries. AppendLogEntry adds a dated message,
// LogFileBytes gives the bytes to write to disk, and UpdatedLog joins a user's edit with entries
// made in the meantime. Each has a table of rows and a test that runs once per row.
class TstEventLog : public QObject {
    Q_OBJECT
private slots:
    void appendEntry_data();
    void appendEntry();
    void fileBytes_data();
    void fileBytes();
    void updatedLog_data();
    void updatedLog();
};

void TstEventLog::appendEntry_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("first entry has no empty line before it")
        << QByteArray() << QByteArray("Take the pills") << QByteArray("04/27/2003 at 07:05:00 PM : Take the pills");
    // Two line ends go in between: the first closes the line "A", the second is the empty line.
    QTest::newRow("a later entry follows exactly one empty line")
        << QByteArray("A") << QByteArray("Call home") << QByteArray("A\r\n\r\n04/27/2003 at 07:05:00 PM : Call home");
    QTest::newRow("empty message adds nothing to an empty log") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("empty message adds no separator either") << QByteArray("A") << QByteArray() << QByteArray("A");
    QTest::newRow("message edited with line breaks makes a multi-line entry")
        << QByteArray() << QByteArray("line 1\r\nline 2") << QByteArray("04/27/2003 at 07:05:00 PM : line 1\r\nline 2");
    // The separator doesn't depend on how the log ends, so one line end already there plus two
    // added make three.
    QTest::newRow("an edited log that ends in an empty line still gets one separator")
        << QByteArray("A\r\n") << QByteArray("B") << QByteArray("A\r\n\r\n\r\n04/27/2003 at 07:05:00 PM : B");
}

void TstEventLog::appendEntry()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, after);
    // AppendLogEntry changes its argument in place, so it works on a copy of the row's value.
    QByteArray log = before;
    AppendLogEntry(log, "04/27/2003", "07:05:00 PM", message);
    QCOMPARE(log, after);
}

void TstEventLog::fileBytes_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty log, empty file") << QByteArray() << QByteArray();
    QTest::newRow("A, empty line, B: nothing after B") << QByteArray("A\r\n\r\nB") << QByteArray("A\r\n\r\nB");
    // A line feed gets a carriage return only if none stands right before it.
    QTest::newRow("line feed alone becomes CR LF") << QByteArray("A\nB") << QByteArray("A\r\nB");
    // Here there is no byte before the line feed to look at.
    QTest::newRow("line feed at the very start") << QByteArray("\nA") << QByteArray("\r\nA");
    QTest::newRow("carriage return alone stays") << QByteArray("A\rB") << QByteArray("A\rB");
    // The line feed already follows a carriage return, so nothing is added and the extra one
    // stays.
    QTest::newRow("CR before CR LF stays one CR plus the line end") << QByteArray("A\r\r\nB") << QByteArray("A\r\r\nB");
    QTest::newRow("two line feeds become two line ends") << QByteArray("A\n\nB") << QByteArray("A\r\n\r\nB");
    QTest::newRow("a line end the user typed at the end is kept") << QByteArray("A\r\n") << QByteArray("A\r\n");
    // The last byte is not valid UTF-8 on its own, so a detour through decoded text would alter
    // it.
    QTest::newRow("8-bit text as it is") << QByteArray("Caf\xc3\xa9 \xe9") << QByteArray("Caf\xc3\xa9 \xe9");
}

void TstEventLog::fileBytes()
{
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, file);
    QCOMPARE(LogFileBytes(log), file);
}

void TstEventLog::updatedLog_data()
{
    // "shown" is the log as the user got it, "edited" what the user made of it, and "current" the
    // log at the time of saving.
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("edited");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("nothing new: the edit replaces the log")
        << QByteArray("A\r\n\r\nB") << QByteArray("B") << QByteArray("A\r\n\r\nB") << QByteArray("B");
    QTest::newRow("emptied with nothing new: empty log")
        << QByteArray("A") << QByteArray() << QByteArray("A") << QByteArray();
    // "current" begins with "shown", so the remainder, separator and C, is new and goes behind the
    // edit.
    QTest::newRow("entry made while open follows the edit")
        << QByteArray("A") << QByteArray("A, read") << QByteArray("A\r\n\r\nC") << QByteArray("A, read\r\n\r\nC");
    // With an empty edit the separator is dropped too, or the log would start with an empty line.
    QTest::newRow("entry made while open survives emptying")
        << QByteArray("A") << QByteArray() << QByteArray("A\r\n\r\nC") << QByteArray("C");
    // All of "current" is new here and brings no separator in front of C, so one is put after
    // "note".
    QTest::newRow("first entries made while an empty log was shown")
        << QByteArray() << QByteArray("note") << QByteArray("C\r\n\r\nD") << QByteArray("note\r\n\r\nC\r\n\r\nD");
    // "X" doesn't begin with "A", so no new part can be told apart, and the edit alone is kept.
    QTest::newRow("log replaced meanwhile (New): the edit wins")
        << QByteArray("A") << QByteArray("A2") << QByteArray("X") << QByteArray("A2");
}

void TstEventLog::updatedLog()
{
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, edited);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, result);
    QCOMPARE(UpdatedLog(shown, edited, current), result);
}

QTEST_GUILESS_MAIN(TstEventLog)
#include "tst_eventlog.moc"
