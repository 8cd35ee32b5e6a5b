// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WatchedFiles.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {
bool InClock(std::int64_t second)
{
    return second >= kFirstClockSecond && second <= kLastClockSecond;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}
}

// Any bytes read as a last-watched record without a crash or a sanitizer report: at most kMaxFiles
// entries, every number within the clock's range, what it writes back reads back the same, and what
// each entry leaves unwatched lies between its watch and now.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool zone = [] {
        setenv("TZ", "America/New_York", 1);
        tzset();
        return true;
    }();
    (void)zone;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const WatchedFiles record = WatchedFiles::Parse(bytes);
    Check(record.Files().size() <= static_cast<std::size_t>(WatchedFiles::kMaxFiles));
    const QByteArray written = record.Bytes();
    Check(WatchedFiles::Parse(written).Bytes() == written);
    // Now: 07/03/2024 09:00 AM in New York, in another boot, and in the same one.
    const std::time_t now = 1720011600;
    for (const FileWatch& file : record.Files()) {
        const SecondsToExamine::Watch& watch = file.watch;
        Check(InClock(watch.second) && InClock(watch.second + watch.offset) && InClock(watch.through));
        Check(!watch.untold || (InClock(watch.untold->first) && watch.untold->first <= watch.untold->last));
        for (const QByteArray& boot : { QByteArray("another"), file.bootId }) {
            const std::optional<SinceLastWatch> since
                = WatchedFiles::UnwatchedSince(file, { now, WallSecondsOf(now), 3'600'000, boot });
            if (!since)
                continue;
            for (const auto& gaps : { since->atOnce, since->held }) {
                for (const SecondsToExamine::Gap& gap : gaps)
                    Check(gap.range.first <= gap.range.last && InClock(gap.range.first)
                        && gap.range.last <= WallSecondsOf(now));
            }
        }
    }
    return 0;
}
