// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WatchedFiles.h"

#include "engine/RungMoments.h"

#include <QList>
#include <algorithm>

namespace {
// Turns the record of past watches into text and back, and works out which local moments passed
// unwatched before a file was opened again. Parse hands lines to ParseLine, or a whole older
// record to ParseFirstVersion; both end in Clamp, which bounds the numbers that UnwatchedSince
// later adds up. Bytes writes the fields in the order ParseLine reads them, so the two must change
// together. The entries run latest first: Update inserts at the front and cuts the end, and Parse
// keeps the earlier of two entries for one file. UnwatchedSince uses no record, just one watch and
// the present clocks.
constexpr char kHeader[] = "belvane last-watched 2";
constexpr char kFileTag[] = "file";
constexpr char kNone[] = "-";
// The fields of a line before the path: second, offset, through, untold first and last, boot-time
// clock, boot, device, inode, modification time.
constexpr qsizetype kNumbers = 10;
// The boot-time clock, in ms, within the clock's range.
constexpr std::int64_t kMaxBootMs = kLastClockSecond * 1000;

using Gap = SecondsToExamine::Gap;
using Cause = SecondsToExamine::Cause;

// Empty when the field is no whole number or does not fit 64 bits, which makes the caller refuse
// its entry.
std::optional<std::int64_t> Number(const QByteArray& field)
{
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Device and inode numbers may use the full unsigned range; Number would refuse those above the
// signed maximum.
std::optional<std::uint64_t> Unsigned(const QByteArray& field)
{
    bool ok = false;
    const qulonglong value = field.toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

QByteArray NumberOrNone(const std::optional<std::int64_t>& value)
{
    return value ? QByteArray::number(static_cast<qlonglong>(*value)) : QByteArray(kNone);
}

// Every number clamped to what the clock can show, relations kept: the watch reaches at most a
// couple of days ahead of its last second, and its untold moments lie before that second.
void Clamp(SecondsToExamine::Watch& watch)
{
    // The order matters: second and offset are bounded before they are added, and the offset is
    // then derived again from the clamped sum. A second at kLastClockSecond with an offset of 3600
    // ends with an offset of 0, so second plus offset stays within the clock's range.
    watch.second = static_cast<std::time_t>(ClampToClock(watch.second));
    watch.offset = std::clamp(watch.offset, -WatchedFiles::kMaxOffsetSeconds, WatchedFiles::kMaxOffsetSeconds);
    const std::int64_t wall = ClampToClock(watch.second + watch.offset);
    watch.offset = wall - watch.second;
    const std::int64_t earliest = std::max(kFirstClockSecond, wall - WatchedFiles::kMaxAgeSeconds);
    watch.through = std::clamp(ClampToClock(watch.through), earliest, ClampToClock(wall + RungMoments::kKeepSeconds));
    watch.bootMs = std::clamp<std::int64_t>(watch.bootMs, 0, kMaxBootMs);
    if (watch.untold) {
        // Before the last second, which was examined.
        watch.untold->first = std::max(ClampToClock(watch.untold->first), earliest);
        watch.untold->last = std::min(ClampToClock(watch.untold->last), wall - 1);
        // A range wholly outside these bounds comes out empty and counts as nothing untold.
        if (watch.untold->Empty())
            watch.untold.reset();
    }
}

std::optional<FileWatch> ParseLine(const QByteArray& line)
{
    // The path is the rest of the line, percent-encoded: it may hold any byte.
    QList<QByteArray> fields;
    qsizetype from = 0;
    // One pass for the tag and one for each of the ten fields after it. Each needs a space behind
    // it, so a line cut short is refused; afterwards `from` is where the path starts.
    for (qsizetype i = 0; i <= kNumbers; ++i) {
        const qsizetype space = line.indexOf(' ', from);
        if (space < 0)
            return std::nullopt;
        fields.push_back(line.mid(from, space - from));
        from = space + 1;
    }
    if (fields[0] != kFileTag)
        return std::nullopt;
    FileWatch file;
    const std::optional<std::int64_t> second = Number(fields[1]);
    const std::optional<std::int64_t> offset = Number(fields[2]);
    const std::optional<std::int64_t> through = Number(fields[3]);
    const std::optional<std::int64_t> bootMs = Number(fields[6]);
    const std::optional<std::uint64_t> device = Unsigned(fields[8]);
    const std::optional<std::uint64_t> inode = Unsigned(fields[9]);
    const std::optional<std::int64_t> modified = Number(fields[10]);
    if (!second || !offset || !through || !bootMs || !device || !inode || !modified)
        return std::nullopt;
    file.watch.second = static_cast<std::time_t>(ClampToClock(*second));
    file.watch.offset = *offset;
    file.watch.through = *through;
    file.watch.bootMs = *bootMs;
    // Bytes writes both ends as none or neither, so a single missing end makes the line
    // unreadable.
    if (fields[4] != kNone || fields[5] != kNone) {
        const std::optional<std::int64_t> first = Number(fields[4]);
        const std::optional<std::int64_t> last = Number(fields[5]);
        if (!first || !last)
            return std::nullopt;
        file.watch.untold = WallRange { *first, *last };
    }
    if (fields[7] != kNone)
        file.bootId = fields[7];
    file.file.device = *device;
    file.file.inode = *inode;
    file.file.modifiedNs = *modified;
    file.file.path = QByteArray::fromPercentEncoding(line.mid(from));
    if (file.file.path.isEmpty())
        return std::nullopt;
    Clamp(file.watch);
    return file;
}

// "second N\nfile PATH\n", as an earlier version wrote it: the second and the file alone.
std::optional<FileWatch> ParseFirstVersion(const QByteArray& bytes)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (!bytes.startsWith("second ") || lineEnd < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    const std::optional<std::int64_t> second = Number(bytes.mid(7, lineEnd - 7));
    const QByteArray rest = bytes.mid(lineEnd + 1);
    // The tag takes 5 bytes and the closing newline 1, so 6 or fewer leave no path.
    if (!second || !rest.startsWith("file ") || rest.size() <= 6)
        return std::nullopt;
    FileWatch file;
    // The path is raw here, not percent-encoded. Just the final newline is cut, so one inside the
    // path survives.
    file.file.path = rest.mid(5).chopped(1);
    file.watch.second = static_cast<std::time_t>(ClampToClock(*second));
    // This form holds no offset, so the present zone's offset for that second is used. Device and
    // inode stay 0, which leaves the path as the one way for Find to match the entry.
    file.watch.offset = WallSecondsOf(file.watch.second) - file.watch.second;
    file.watch.through = file.watch.second + file.watch.offset;
    Clamp(file.watch);
    return file;
}

// Expects gaps in time order, as it compares with the last one alone. Gaps of one cause that touch
// or overlap become one: 1 to 10 and 11 to 20 give 1 to 20. Empty gaps are dropped, so callers
// need not test for them.
void Merge(std::vector<Gap>& gaps, const Gap& gap)
{
    if (gap.range.Empty())
        return;
    if (!gaps.empty() && gaps.back().cause == gap.cause && gaps.back().range.last + 1 >= gap.range.first) {
        gaps.back().range.last = std::max(gaps.back().range.last, gap.range.last);
        return;
    }
    gaps.push_back(gap);
}
}

WatchedFiles WatchedFiles::Parse(const QByteArray& bytes)
{
    WatchedFiles record;
    if (!bytes.startsWith(QByteArray(kHeader) + '\n')) {
        if (std::optional<FileWatch> first = ParseFirstVersion(bytes))
            record.files.push_back(std::move(*first));
        return record;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    // Starts after the header. The empty piece behind the last newline is dropped by ParseLine
    // like any unreadable line.
    for (qsizetype i = 1; i < lines.size() && record.files.size() < static_cast<std::size_t>(kMaxFiles); ++i) {
        std::optional<FileWatch> file = ParseLine(lines[i]);
        // One entry a file: the first (the latest) stands.
        if (file && !record.Find(file->file))
            record.files.push_back(std::move(*file));
    }
    return record;
}

QByteArray WatchedFiles::Bytes() const
{
    QByteArray bytes = QByteArray(kHeader) + '\n';
    for (const FileWatch& file : files) {
        const SecondsToExamine::Watch& watch = file.watch;
        // A space or newline in the boot id would upset the fields ParseLine counts, so such an id
        // is written as none. Percent-encoding keeps both out of the path.
        bytes += QByteArray(kFileTag) + ' ' + QByteArray::number(static_cast<qlonglong>(watch.second)) + ' '
            + QByteArray::number(static_cast<qlonglong>(watch.offset)) + ' '
            + QByteArray::number(static_cast<qlonglong>(watch.through)) + ' '
            + NumberOrNone(watch.untold ? std::optional(watch.untold->first) : std::nullopt) + ' '
            + NumberOrNone(watch.untold ? std::optional(watch.untold->last) : std::nullopt) + ' '
            + QByteArray::number(static_cast<qlonglong>(watch.bootMs)) + ' '
            + (file.bootId.isEmpty() || file.bootId.contains(' ') || file.bootId.contains('\n') ? QByteArray(kNone)
                                                                                                : file.bootId)
            + ' ' + QByteArray::number(static_cast<qulonglong>(file.file.device)) + ' '
            + QByteArray::number(static_cast<qulonglong>(file.file.inode)) + ' '
            + QByteArray::number(static_cast<qlonglong>(file.file.modifiedNs)) + ' '
            + file.file.path.toPercentEncoding("/") + '\n';
    }
    return bytes;
}

std::optional<FileWatch> WatchedFiles::Find(const RecordedFile& file) const
{
    // Inode 0 means unknown, so two unknown files must not match each other.
    const auto sameInode = [&](const FileWatch& entry) {
        return file.inode != 0 && entry.file.device == file.device && entry.file.inode == file.inode;
    };
    const auto first = [&](const auto& matches) -> std::optional<FileWatch> {
        const auto found = std::find_if(files.begin(), files.end(), matches);
        return found == files.end() ? std::nullopt : std::optional(*found);
    };
    if (auto found = first([&](const FileWatch& entry) { return entry.file.path == file.path && sameInode(entry); }))
        return found;
    // A file saved by replacing it has a new inode under the same path.
    if (auto found = first([&](const FileWatch& entry) { return entry.file.path == file.path; }))
        return found;
    // Inode numbers are reused after a deletion, so without the path the modification time must
    // agree too, and an unknown one (0) proves nothing.
    return first([&](const FileWatch& entry) {
        return sameInode(entry) && entry.file.modifiedNs != 0 && entry.file.modifiedNs == file.modifiedNs;
    });
}

void WatchedFiles::Update(const FileWatch& watch)
{
    // Here the inode alone is enough, whatever the modification time: the new watch's file holds
    // it now. `watch` must not refer to an element of `files`, which this erase moves.
    std::erase_if(files, [&](const FileWatch& entry) {
        return entry.file.path == watch.file.path
            || (watch.file.inode != 0 && entry.file.device == watch.file.device
                && entry.file.inode == watch.file.inode);
    });
    files.insert(files.begin(), watch);
    if (files.size() > static_cast<std::size_t>(kMaxFiles))
        files.resize(kMaxFiles);
}

std::optional<SinceLastWatch> WatchedFiles::UnwatchedSince(const FileWatch& earlier, const Now& now)
{
    const SecondsToExamine::Watch& watch = earlier.watch;
    if (watch.second > now.second || watch.second < now.second - kMaxAgeSeconds)
        return std::nullopt;
    SinceLastWatch since;
    const std::int64_t wallThen = watch.second + watch.offset;
    // While gaps are held, `through` stays behind the last second; the later of the two is where
    // unwatched time begins.
    const std::int64_t watched = std::max(watch.through, wallThen);
    since.through = watched;
    since.untold = watch.untold;
    // The last second watched, in the zone as it is here now: later when the zone moved east.
    const std::int64_t wallThenHere = WallSecondsOf(watch.second);
    // Watched until 10:00:00, zone moved an hour east, now 11:30:00: `zone` is 10:00:01 to
    // 11:00:00 and `down` is 11:00:01 to 11:30:00. With the zone unchanged or moved west, `zone`
    // is empty.
    const WallRange zone { watched + 1, std::min(wallThenHere, now.wall) };
    const WallRange down { std::max(watched, wallThenHere) + 1, now.wall };

    std::vector<Gap> atOnce;
    std::vector<Gap> held;
    if (watch.untold)
        Merge(atOnce, { { watch.untold->first, std::min(watch.untold->last, now.wall) }, Cause::SinceLastRun });
    if (zone.last - zone.first + 1 > SecondsToExamine::kMaxLateSeconds)
        held.push_back({ zone, Cause::ZoneMovedEast });
    else
        Merge(atOnce, { zone, Cause::SinceLastRun });
    // In the same boot the boot-time clock tells a wall clock set forward meanwhile: its last moments
    // may yet be future ones.
    const bool sameBoot = !now.bootId.isEmpty() && now.bootId == earlier.bootId;
    // Boot-time readings compare only within one boot. If the wall clock advanced 3600 s and the
    // boot-time clock 600 s, setMs is 3000000 and the last 3000 seconds are at risk: in an
    // unchanged zone 600 seconds are told at once and 3000 held.
    const std::int64_t setMs
        = sameBoot ? (static_cast<std::int64_t>(now.second) - watch.second) * 1000 - (now.bootMs - watch.bootMs) : 0;
    const std::int64_t atRisk = SecondsToExamine::SecondsAtRiskOfSetForward(setMs);
    const WallRange risky { std::max(down.first, now.wall - atRisk + 1), down.last };
    Merge(atOnce, { { down.first, atRisk > 0 ? risky.first - 1 : down.last }, Cause::SinceLastRun });
    if (atRisk > 0 && !risky.Empty())
        held.push_back({ risky, Cause::SetForward });
    // An unknown boot id counts as another boot. The gaps keep their cause and move over entirely,
    // so that none is told twice.
    if (!sameBoot && now.bootMs < kSoonAfterBootMs) {
        for (const Gap& gap : atOnce)
            held.push_back(gap);
        atOnce.clear();
    }
    since.atOnce = std::move(atOnce);
    since.held = std::move(held);
    return since;
}
