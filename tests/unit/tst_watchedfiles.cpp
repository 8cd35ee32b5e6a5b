// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WatchedFiles.h"
#include "support/Fixtures.h"

#include <QTest>

namespace {
using Cause = SecondsToExamine::Cause;

// 07/03/2024 00:00:00 UTC.
constexpr std::time_t kMidnight = 1719964800;

// Takes wall-clock seconds, that is UTC seconds plus the zone's offset, so the expected texts read
// as a clock on the wall would show them.
QString Text(std::int64_t wall)
{
    const ClockMoment moment = MomentAtWallSeconds(wall);
    return QString::fromLatin1(moment.texts.date + ' ' + moment.texts.time);
}

QString CauseName(Cause cause)
{
    // Only the causes these rows expect have names; another one shows up as "other" and fails the
    // comparison.
    switch (cause) {
    case Cause::SetForward:
        return QStringLiteral("set forward");
    case Cause::ZoneMovedEast:
        return QStringLiteral("zone moved east");
    case Cause::SinceLastRun:
        return QStringLiteral("since");
    default:
        return QStringLiteral("other");
    }
}

// "at once since: first - last", "held zone moved east: first - last", in that order; "damaged".
QStringList Described(const std::optional<SinceLastWatch>& since)
{
    // A record that cannot be used is told apart from one with nothing to report, which gives an
    // empty list.
    if (!since)
        return { QStringLiteral("damaged") };
    QStringList lines;
    for (const auto& [label, gaps] : { std::pair { "at once", since->atOnce }, std::pair { "held", since->held } }) {
        for (const SecondsToExamine::Gap& gap : gaps)
            lines.push_back(
                QStringLiteral("%1 %2: %3 - %4")
                    .arg(QLatin1String(label), CauseName(gap.cause), Text(gap.range.first), Text(gap.range.last)));
    }
    return lines;
}

// The earlier run's watch of one file in UTC, up to midnight, in the boot "b1" whose clock read 1000 s.
FileWatch Earlier(std::time_t second = kMidnight)
{
    FileWatch earlier;
    earlier.file.path = "/home/v/alarms.txt";
    earlier.watch.second = second;
    earlier.watch.offset = 0;
    // With offset 0 the wall time equals the UTC second, so the watch reaches exactly up to its
    // own second.
    earlier.watch.through = second;
    earlier.watch.bootMs = 1'000'000;
    earlier.bootId = "b1";
    return earlier;
}

void UseZone(const QByteArray& zone)
{
    // Changes the zone of the whole process. tzset() makes the C library read TZ again, which
    // localtime_r need not do by itself.
    qputenv("TZ", zone);
    tzset();
}
}

Q_DECLARE_METATYPE(FileWatch)
Q_DECLARE_METATYPE(RecordedFile)

class TstWatchedFiles : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row, so a row's zone does not leak into the next.
    void cleanup() { UseZone("UTC0"); }
    void unwatchedSince_data();
    void unwatchedSince();
    void readerClampsAndSkipsDamage_data();
    void readerClampsAndSkipsDamage();
    void writtenRecordReadsBackTheSame();
    void filesAreFoundByPathOrAfterARename_data();
    void filesAreFoundByPathOrAfterARename();
};

void TstWatchedFiles::unwatchedSince_data()
{
    QTest::addColumn<FileWatch>("earlier");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("bootMs");
    QTest::addColumn<QByteArray>("bootId");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<qint64>("through");

    // 4,600,000 ms: an hour past the earlier run's reading of the boot clock. In the rows with
    // boot "b2" it means that the machine has been up for over an hour, long enough for gaps to be
    // told at once.
    const qint64 bootLater = 1'000'000 + 3'600'000;
    // A gap begins one second after the last watched one and includes the current second, hence
    // 12:00:01 to 01:00:00.
    QTest::newRow("an hour later, the same zone: at once")
        << Earlier() << QByteArray("UTC0") << qint64(kMidnight + 3600) << bootLater << QByteArray("b2")
        << QStringList { "at once since: 07/03/2024 12:00:01 AM - "
                         "07/03/2024 01:00:00 AM" }
        << qint64(kMidnight);
    for (const int hours : { 1, 3, 9 }) {
        const std::int64_t shift = hours * 3600;
        // POSIX zone names count westwards, so "XXX-3" lies 3 h east of UTC. There the wall clock
        // reads 03:01:05, of which only 65 s really passed: 03:00:01 to 03:01:05 is told at once,
        // and the skipped 00:00:01 to 03:00:00 is held.
        QTest::addRow("zone east by %d h between runs: the skipped moments held, the rest at once", hours)
            << Earlier() << "XXX-" + QByteArray::number(hours) << qint64(kMidnight + 65) << bootLater
            << QByteArray("b2")
            << QStringList { "at once since: " + Text(kMidnight + shift + 1) + " - " + Text(kMidnight + shift + 65),
                   "held zone moved east: " + Text(kMidnight + 1) + " - " + Text(kMidnight + shift) }
            << qint64(kMidnight);
        // One hour west the wall clock reads 23:01:05 of the day before, which is short of the
        // midnight already watched, so there is no gap until it catches up.
        QTest::addRow("zone west by %d h between runs: nothing, the earlier run watched ahead", hours)
            << Earlier() << "XXX+" + QByteArray::number(hours) << qint64(kMidnight + 65) << bootLater
            << QByteArray("b2") << QStringList() << qint64(kMidnight);
    }
    // 11/03/2024 in New York: the earlier run watched the first 01:00-01:59 hour and ended at 01:20 EST.
    FileWatch autumn = Earlier(1730614800);
    // The offset of the second pass through the hour, after summer time ended; 1730614800 is 06:20
    // UTC, so 01:20 on the wall.
    autumn.watch.offset = -5 * 3600;
    // 01:59:59 AM, wall.
    autumn.watch.through = 1730592000 + 7199;
    // Twenty minutes later the wall reads 01:40:00, still before the 01:59:59 reached in the first
    // pass. Going by UTC seconds alone would tell those 20 minutes a second time.
    QTest::newRow("autumn: ended in the repeated hour, started again in it")
        << autumn << QByteArray("America/New_York") << qint64(1730614800 + 1200) << bootLater << QByteArray("b2")
        << QStringList() << qint64(autumn.watch.through);

    // With the same boot id the two boot clock readings can be compared: they are 65 s apart while
    // the wall clock moved 86,465 s. The 65 s that passed are told at once, the remaining 86,400 s
    // are put down to the clock and held.
    QTest::newRow("the same boot, the clock set a day forward meanwhile: the day held")
        << Earlier() << QByteArray("UTC0") << qint64(kMidnight + 86400 + 65) << qint64(1'000'000 + 65'000)
        << QByteArray("b1")
        << QStringList { "at once since: 07/03/2024 12:00:01 AM - 07/03/2024 12:01:05 AM",
               "held set forward: 07/03/2024 12:01:06 AM - 07/04/2024 12:01:05 AM" }
        << qint64(kMidnight);
    // Up for only 30 s and with another boot id, so the boot clock cannot confirm the hour that
    // seems to have passed.
    QTest::newRow("another boot, minutes ago: all held, the clock may yet be put right")
        << Earlier() << QByteArray("UTC0") << qint64(kMidnight + 3600) << qint64(30'000) << QByteArray("b2")
        << QStringList { "held since: 07/03/2024 12:00:01 AM - 07/03/2024 01:00:00 AM" } << qint64(kMidnight);
    FileWatch untold = Earlier();
    // through stands just before the untold gap, 23:50:01 to 23:55:00, although the watch itself
    // went on to midnight. The stretch from 23:55:01 to midnight was watched and must not be told,
    // and the through expected back is midnight.
    untold.watch.through = kMidnight - 600;
    untold.watch.untold = WallRange { kMidnight - 599, kMidnight - 300 };
    QTest::newRow("a gap the earlier run still held: at once now")
        << untold << QByteArray("UTC0") << qint64(kMidnight + 60) << bootLater << QByteArray("b2")
        << QStringList { "at once since: 07/02/2024 11:50:01 PM - 07/02/2024 11:55:00 PM",
               "at once since: 07/03/2024 12:00:01 AM - 07/03/2024 12:01:00 AM" }
        << qint64(kMidnight);

    // One second before the earlier run's second is enough to reject the record. The 0 for through
    // is a filler, since the test compares it only when there is a result.
    QTest::newRow("from the future: damaged") << Earlier() << QByteArray("UTC0") << qint64(kMidnight - 1) << bootLater
                                              << QByteArray("b2") << QStringList { "damaged" } << qint64(0);
    QTest::newRow("from 1970: damaged") << Earlier(0) << QByteArray("UTC0") << qint64(kMidnight) << bootLater
                                        << QByteArray("b2") << QStringList { "damaged" } << qint64(0);
    // Exactly kMaxAgeSeconds old is still accepted, so the limit is inclusive.
    QTest::newRow("ten years old: still told")
        << Earlier(kMidnight - WatchedFiles::kMaxAgeSeconds) << QByteArray("UTC0") << qint64(kMidnight) << bootLater
        << QByteArray("b2")
        << QStringList { "at once since: " + Text(kMidnight - WatchedFiles::kMaxAgeSeconds + 1) + " - "
               + Text(kMidnight) }
        << qint64(kMidnight - WatchedFiles::kMaxAgeSeconds);
}

void TstWatchedFiles::unwatchedSince()
{
    QFETCH(FileWatch, earlier);
    QFETCH(QByteArray, zone);
    QFETCH(qint64, now);
    QFETCH(qint64, bootMs);
    QFETCH(QByteArray, bootId);
    QFETCH(QStringList, told);
    QFETCH(qint64, through);
    // Has to come before WallSecondsOf() below, which turns the second into wall time by the zone
    // in force.
    UseZone(zone);
    const auto second = static_cast<std::time_t>(now);
    const std::optional<SinceLastWatch> since
        = WatchedFiles::UnwatchedSince(earlier, { second, WallSecondsOf(second), bootMs, bootId });
    QCOMPARE(Described(since), told);
    if (since)
        QCOMPARE(since->through, through);
}

void TstWatchedFiles::readerClampsAndSkipsDamage_data()
{
    // A file line holds second, offset, through, both ends of the untold gap, boot milliseconds,
    // boot id and three numbers about the file, then the path as the rest of the line. "-" marks
    // an absent gap.
    QTest::addColumn<QByteArray>("record");
    // Per entry: "second offset through untold-first untold-last boot-ms path".
    QTest::addColumn<QStringList>("read");

    const QByteArray header = "belvane last-watched 2\n";
    const QString last = QString::number(kLastClockSecond);
    const QString first = QString::number(kFirstClockSecond);
    // The older layout has one second for all its files and no offset, gap or boot time. Those
    // come out as 0 or absent, and through is the wall time of that second. The path's blank must
    // not split it.
    QTest::newRow("the first version's record") << QByteArray("second 1719964800\nfile /home/v/a b.txt\n")
                                                << QStringList { "1719964800 0 1719964800 - - 0 /home/v/a b.txt" };
    QTest::newRow("the first version's, at the 64-bit top")
        << QByteArray("second 9223372036854775807\nfile /a\n") << QStringList { last + " 0 " + last + " - - 0 /a" };
    QTest::newRow("the first version's, at the 64-bit bottom")
        << QByteArray("second -9223372036854775808\nfile /a\n") << QStringList { first + " 0 " + first + " - - 0 /a" };
    // Each number is cut to what the clock can express. The offset becomes 0, not the 90000 of the
    // zone row below, since a larger one would take the wall time past kLastClockSecond. The
    // untold gap is dropped.
    QTest::newRow("every number at the 64-bit top")
        << header
            + "file 9223372036854775807 9223372036854775807 9223372036854775807 9223372036854775807 "
              "9223372036854775807 9223372036854775807 b 1 2 3 /a\n"
        << QStringList { last + " 0 " + last + " - - " + QString::number(kLastClockSecond * 1000) + " /a" };
    QTest::newRow("every number at the 64-bit bottom") << header
            + "file -9223372036854775808 -9223372036854775808 -9223372036854775808 -9223372036854775808 "
              "-9223372036854775808 -9223372036854775808 b 1 2 3 /a\n"
                                                       << QStringList { first + " 0 " + first + " - - 0 /a" };
    // The offset is cut to 25 h, 90000 s, which puts the wall time at 1720054800. through may be
    // at most two days beyond that, 1720227600, and the untold gap must end before it, at
    // 1720054799.
    QTest::newRow("a zone beyond 25 h, a watch far ahead, an untold gap after the last second")
        << header + "file 1719964800 999999 1819964800 1719964000 1819964800 5 - 0 0 0 /a\n"
        << QStringList { "1719964800 90000 1720227600 1719964000 1720054799 5 /a" };
    // Left out are a second that is no number, a line one field short, one with an empty path and
    // one without the file keyword. "%0A" in the last path is decoded to a line feed.
    QTest::newRow("damaged lines are left out, the others read")
        << header
            + "file 1 2 3 - - 4 - 0 0 0 /first\nfile x 2 3 - - 4 - 0 0 0 /bad\nfile 1 2 3 - 4 - 0 0 0 /short\n"
              "file 1 2 3 - - 4 - 0 0 0 \nrubbish\nfile 5 0 5 - - 6 - 0 0 0 /last%0Aline\n"
        << QStringList { "1 2 3 - - 4 /first", "5 0 5 - - 6 /last\nline" };
    // The second line is newer by its second and still loses: the order in the record decides.
    QTest::newRow("one entry a file: the first stands")
        << header + "file 1 0 1 - - 0 - 0 0 0 /a\nfile 2 0 2 - - 0 - 0 0 0 /a\n"
        << QStringList { "1 0 1 - - 0 /a" };
    // The file line is well formed, but an unknown header makes the whole record unreadable.
    QTest::newRow("neither version") << QByteArray("belvane last-watched 3\nfile 1 0 1 - - 0 - 0 0 0 /a\n")
                                     << QStringList();
}

void TstWatchedFiles::readerClampsAndSkipsDamage()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, read);
    // The older layout derives through from the zone in force, so the expected numbers hold only
    // in UTC.
    UseZone("UTC0");
    QStringList entries;
    const WatchedFiles parsed = WatchedFiles::Parse(record);
    for (const FileWatch& file : parsed.Files()) {
        const SecondsToExamine::Watch& watch = file.watch;
        entries.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                              .arg(watch.second)
                              .arg(watch.offset)
                              .arg(watch.through)
                              .arg(watch.untold ? QString::number(watch.untold->first) : QStringLiteral("-"))
                              .arg(watch.untold ? QString::number(watch.untold->last) : QStringLiteral("-"))
                              .arg(watch.bootMs)
                              .arg(QString::fromLatin1(file.file.path)));
    }
    QCOMPARE(entries, read);
}

void TstWatchedFiles::writtenRecordReadsBackTheSame()
{
    WatchedFiles record;
    FileWatch odd = Earlier();
    // Any byte a file name may hold: a space, a line feed, a percent sign, Latin-1.
    odd.file = { "/home/v/caf\xe9 100%\nlist.txt", 2049, 1234567, 1719964800123456789 };
    odd.watch.untold = WallRange { kMidnight - 100, kMidnight - 50 };
    // Directly before the untold gap, so that the reader has no reason to adjust either of them.
    odd.watch.through = kMidnight - 101;
    record.Update(odd);
    FileWatch plain = Earlier(kMidnight + 5);
    // An empty boot id needs its own check, because an empty field would shift the ones after it
    // on a line split at blanks.
    plain.bootId.clear();
    record.Update(plain);
    const WatchedFiles read = WatchedFiles::Parse(record.Bytes());
    QCOMPARE(read.Files().size(), std::size_t(2));
    // Writing the parsed record again has to give the same bytes, which also covers the fields not
    // compared one by one below.
    QCOMPARE(read.Bytes(), record.Bytes());
    // Update() puts its entry at the front, so the file recorded first is now at index 1.
    QCOMPARE(read.Files()[1].file, odd.file);
    QCOMPARE(read.Files()[1].watch.untold, odd.watch.untold);
    QCOMPARE(read.Files()[1].bootId, QByteArray("b1"));
    QCOMPARE(read.Files()[0].bootId, QByteArray());

    // At most kMaxFiles, the latest kept.
    for (int i = 0; i < WatchedFiles::kMaxFiles + 5; ++i) {
        // Each file has its own path and a later second than the one before, so it adds an entry
        // instead of replacing one.
        FileWatch file = Earlier(kMidnight + i);
        file.file.path = "/f" + QByteArray::number(i);
        record.Update(file);
    }
    const WatchedFiles many = WatchedFiles::Parse(record.Bytes());
    QCOMPARE(many.Files().size(), std::size_t(WatchedFiles::kMaxFiles));
    // The last i is kMaxFiles + 4, so 68 means a limit of 64: /f5 to /f68 remain, and the two
    // entries from above are pushed out as well.
    QCOMPARE(many.Files().front().file.path, QByteArray("/f68"));
}

void TstWatchedFiles::filesAreFoundByPathOrAfterARename_data()
{
    QTest::addColumn<RecordedFile>("opened");
    QTest::addColumn<QByteArray>("found");
    // The entries after the opened file took its place: an entry of its path or inode goes.
    QTest::addColumn<int>("entries");
    QTest::newRow("the same file") << RecordedFile { "/a", 1, 10, 100 } << QByteArray("/a") << 2;
    // The path alone is enough for a match, as saving may replace the file and so change its inode
    // and the last number.
    QTest::newRow("saved since (a new inode)") << RecordedFile { "/a", 1, 77, 300 } << QByteArray("/a") << 2;
    // The path is unknown, but device, inode and the last number all agree with /b.
    QTest::newRow("renamed") << RecordedFile { "/renamed", 1, 20, 200 } << QByteArray("/b") << 2;
    // Inode 20 now has a different last number, so /b is not taken for this file. Its entry goes
    // all the same once the opened file is recorded, which leaves two.
    QTest::newRow("another file in a freed inode") << RecordedFile { "/c", 1, 20, 999 } << QByteArray() << 2;
    // Inode numbers mean something only within a device: nothing is found, nothing is replaced,
    // and the entry is added as a third.
    QTest::newRow("the same inode on another device") << RecordedFile { "/d", 2, 20, 200 } << QByteArray() << 3;
}

void TstWatchedFiles::filesAreFoundByPathOrAfterARename()
{
    QFETCH(RecordedFile, opened);
    QFETCH(QByteArray, found);
    QFETCH(int, entries);
    WatchedFiles record;
    for (const RecordedFile& file : { RecordedFile { "/a", 1, 10, 100 }, RecordedFile { "/b", 1, 20, 200 } }) {
        FileWatch watch = Earlier();
        watch.file = file;
        record.Update(watch);
    }
    // Looked up before Update(), which removes the very entry that is to be found.
    const std::optional<FileWatch> entry = record.Find(opened);
    QCOMPARE(entry ? entry->file.path : QByteArray(), found);
    // Kept under the name and inode it has now, in place of the entry found.
    FileWatch now = Earlier();
    now.file = opened;
    record.Update(now);
    QCOMPARE(record.Files().size(), std::size_t(entries));
    // The file just recorded comes first, with its new path and numbers and not those of the old
    // entry.
    QCOMPARE(record.Files().front().file, opened);
}

QTEST_APPLESS_MAIN(TstWatchedFiles)
#include "tst_watchedfiles.moc"
