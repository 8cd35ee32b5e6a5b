// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/SecondsToExamine.h"

#include <QByteArray>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// An alarm file as the record knows it: its path (absolute, links resolved, as bytes) and, to find
// it again after a rename, its device, inode and modification time (0 when unknown).
struct RecordedFile {
    QByteArray path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const RecordedFile&) const = default;
};

// What a run watched of one alarm file, as SecondsToExamine::Watch has it.
struct FileWatch {
    RecordedFile file;
    SecondsToExamine::Watch watch;
    // The boot the watch was made in (the boot-time clock counts from it).
    QByteArray bootId;
};

// The moments since an earlier run watched a file, when it is opened again.
struct SinceLastWatch {
    // Every moment up to here counts as watched for the file's alarms (ahead of now when the earlier
    // run watched ahead: the repeated hour, the zone west of here, a clock set back since).
    std::int64_t through = 0;
    // What the earlier run left untold, which no tick here may ring either.
    std::optional<WallRange> untold;
    std::vector<SecondsToExamine::Gap> atOnce;
    std::vector<SecondsToExamine::Gap> held;
};

// The last-watched record: one entry per alarm file opened lately, the latest first, so that a run
// without the file, or with another, forgets nothing. Text, one line per file; a line that cannot be
// read is left out, and every number is clamped to the clock's range.
class WatchedFiles {
public:
    static constexpr int kMaxFiles = 64;
    // A watch older than this, or from the future, is damaged: it tells nothing.
    static constexpr std::int64_t kMaxAgeSeconds = 3653LL * 86400;
    // A zone's offset from UTC lies within this (POSIX allows up to 24:59:59).
    static constexpr std::int64_t kMaxOffsetSeconds = 25 * 3600;
    // A start this soon after the machine's own: the clock may still be put right (a hardware clock
    // kept in local time, the network's time not heard yet).
    static constexpr std::int64_t kSoonAfterBootMs = 10 * 60000;

    static WatchedFiles Parse(const QByteArray& bytes);
    QByteArray Bytes() const;

    // The entry of a file: the same path and inode, else the same path, else the same device, inode
    // and modification time (renamed since).
    std::optional<FileWatch> Find(const RecordedFile& file) const;
    // Makes this the file's entry, the latest, in place of any entry with its path or its inode.
    void Update(const FileWatch& watch);
    const std::vector<FileWatch>& Files() const { return files; }

    // The clock now: its second, the local wall second watched up to, the boot-time clock, the boot.
    struct Now {
        std::time_t second = 0;
        std::int64_t wall = 0;
        std::int64_t bootMs = 0;
        QByteArray bootId;
    };
    // What went unwatched for a file since its earlier watch, up to now; nullopt when the watch is
    // damaged (from the future or older than kMaxAgeSeconds), which tells nothing:
    // - the local moments a zone moved east skipped since, held (as a clock set forward) when more
    //   than a minute;
    // - in the same boot, the part the wall clock ran ahead of the boot-time clock, held as a clock
    //   set forward; soon after a new boot, all of it held;
    // - the rest, and what the earlier run left untold, at once.
    static std::optional<SinceLastWatch> UnwatchedSince(const FileWatch& earlier, const Now& now);

private:
    std::vector<FileWatch> files;
};
