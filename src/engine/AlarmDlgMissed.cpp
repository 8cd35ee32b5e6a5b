// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/MissedAlarms.h"
#include "model/ByteText.h"
#include "platform/Logging.h"
#include "storage/EventLog.h"

#include <algorithm>
#include <utility>

namespace {
using Cause = SecondsToExamine::Cause;

// Lines of the notice before "and N more".
constexpr int kNoticeLines = 10;
constexpr std::int64_t kWatchRecordIntervalMs = 60000;

QString Alarms(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 alarm") : QStringLiteral("%1 alarms").arg(count);
}

QString Heading(Cause cause, std::size_t count)
{
    switch (cause) {
    case Cause::Asleep:
        return QStringLiteral("%1 fell due while the computer was asleep:").arg(Alarms(count));
    case Cause::SetForward:
        return QStringLiteral("The clock was set forward past %1:").arg(Alarms(count));
    case Cause::ZoneMovedEast:
        return QStringLiteral("The time zone moved east past %1:").arg(Alarms(count));
    case Cause::SinceLastRun:
        return QStringLiteral("%1 of this file fell due since Belvane last had it open:").arg(Alarms(count));
    case Cause::Stopped:
        break;
    }
    return QStringLiteral("%1 fell due while Belvane could not run:").arg(Alarms(count));
}

// Why, in the log's words.
const char* LogCause(Cause cause)
{
    switch (cause) {
    case Cause::Asleep:
        return "the computer was asleep";
    case Cause::SetForward:
        return "the clock was set forward";
    case Cause::ZoneMovedEast:
        return "the time zone moved east";
    case Cause::SinceLastRun:
        return "Belvane did not have the file open";
    case Cause::Stopped:
        break;
    }
    return "Belvane could not run";
}
}

ClockReadings CAlarmDlg::ReadClocks() const
{
    return { platform.clock.NowMs(), platform.clock.MonotonicMs(), platform.clock.BootTimeMs() };
}

void CAlarmDlg::TellGaps(const std::vector<SecondsToExamine::Gap>& gaps)
{
    if (gaps.empty())
        return;
    // One notice a cause, in the order the gaps came.
    std::vector<std::pair<Cause, std::vector<WallRange>>> byCause;
    for (const SecondsToExamine::Gap& gap : gaps) {
        auto found
            = std::find_if(byCause.begin(), byCause.end(), [&](const auto& group) { return group.first == gap.cause; });
        if (found == byCause.end())
            found = byCause.insert(byCause.end(), { gap.cause, {} });
        found->second.push_back(gap.range);
    }
    for (const auto& [cause, ranges] : byCause)
        TellMissedAlarms(ranges, cause);
    // What was told is watched now: a crash from here on must not tell it again.
    WriteWatchRecord();
}

void CAlarmDlg::TellMissedAlarms(const std::vector<WallRange>& ranges, Cause cause)
{
    const std::vector<MissedAlarm> missed = FindMissedAlarms(events, ranges, &rungMoments);
    if (missed.empty())
        return;
    const QString text = MissedAlarmsText(Heading(cause, missed.size()), missed, kNoticeLines);
    missedNotices.push_back(platform.messages.ShowNoticeNonBlocking(QStringLiteral("Missed Alarms"), text));
    // A notification of its own for each gap, beside those of earlier gaps.
    if (!isVisible() || isMinimized()) {
        platform.notifications.Show(IDesktopNotifications::Kind::Missed, QStringLiteral("Missed alarms"), text, {});
        missedNotified = true;
    }
    std::int64_t last = ranges.front().last;
    for (const WallRange& range : ranges)
        last = std::max(last, range.last);
    for (const MissedAlarm& alarm : missed) {
        AppendLogEntry(logText, alarm.latest.texts.date, alarm.latest.texts.time, MissedLogMessage(alarm));
        const QString message = QString::fromUtf8(OneLineBytes(TextPrefixFromBytes(alarm.message, 200)));
        qCWarning(lcEngine).noquote() << QStringLiteral("Missed %1 time(s), last due %2 %3, while %4: %5")
                                             .arg(alarm.count)
                                             .arg(QString::fromLatin1(alarm.latest.texts.date),
                                                 QString::fromLatin1(alarm.latest.texts.time),
                                                 QString::fromLatin1(LogCause(cause)), message);
        // Told is rung: a clock that shows these moments again does not ring them.
        const AlarmEvent& event = events.Ref(alarm.index);
        for (const WallRange& range : ranges) {
            for (const std::int64_t wall :
                DueWallsIn(event, std::max(range.first, last - RungMoments::kKeepSeconds), range.last))
                rungMoments.Claim(alarm.id, wall);
        }
        if (alarm.once)
            rungToRemove.push_back(alarm.id);
    }
    UpdateMenuBarStates();
    RemoveRungAlarms();
    UpdateFormState();
}

void CAlarmDlg::WatchOpenedFile(const QString& path)
{
    KeepWatchOfFile();
    CloseMissedNotices();
    // A file of the command line: the first tick goes on from the moment it was opened.
    if (!examinedSeconds.LastSecond())
        examinedSeconds.StartAfter(ReadClocks());
    watchedFile = platform.watchRecord.Identify(path);
    // Unwatched up to the last second examined (or the one it was opened in, before the first tick);
    // the clocks as they are now tell whether the earlier watch is from the future, and whether the
    // wall clock was set meanwhile.
    const WatchedFiles::Now now { platform.clock.NowSeconds(), WallSecondsOf(*examinedSeconds.LastSecond()),
        platform.clock.BootTimeMs(), platform.watchRecord.BootId() };
    const std::optional<FileWatch> earlier = watchedFiles.Find(*watchedFile);
    const std::optional<SinceLastWatch> since = earlier ? WatchedFiles::UnwatchedSince(*earlier, now) : std::nullopt;
    if (!since) {
        rungMoments.ClearEarlierRun();
        examinedSeconds.StartList(now.wall, {}, {});
    } else {
        // What the earlier run watched of these alarms counts as rung when a clock shows it again.
        if (events.Count() > 0)
            rungMoments.SetEarlierRun(events.IdAt(0), events.IdAt(events.Count() - 1), since->through, since->untold);
        else
            rungMoments.ClearEarlierRun();
        examinedSeconds.StartList(since->through, since->atOnce, since->held);
    }
    TellGaps(examinedSeconds.TakeGapsToTell());
    WriteWatchRecord();
}

void CAlarmDlg::WatchNewList()
{
    KeepWatchOfFile();
    CloseMissedNotices();
    watchedFile.reset();
    rungMoments.ClearEarlierRun();
    examinedSeconds.StartList(kFirstClockSecond, {}, {});
}

void CAlarmDlg::WatchSavedFile()
{
    const RecordedFile saved = platform.watchRecord.Identify(alarmFilePath);
    // Saved under another name: the file before keeps its watch up to now, this one takes the list's.
    if (watchedFile && watchedFile->path != saved.path)
        KeepWatchOfFile();
    watchedFile = saved;
    WriteWatchRecord();
}

void CAlarmDlg::KeepWatchOfFile()
{
    const std::optional<SecondsToExamine::Watch> watch = examinedSeconds.CurrentWatch();
    if (watchedFile && watch)
        watchedFiles.Update({ *watchedFile, *watch, platform.watchRecord.BootId() });
}

void CAlarmDlg::WriteWatchRecord()
{
    if (!examinedSeconds.LastSecond())
        return;
    KeepWatchOfFile();
    platform.watchRecord.Write(watchedFiles.Bytes());
    watchWrittenAt = examinedSeconds.LastReadings();
}

void CAlarmDlg::RecordWatchEveryMinute()
{
    // On either clock: the monotonic one stands still while the machine sleeps, the wall clock
    // while it is set back.
    const ClockReadings& now = examinedSeconds.LastReadings();
    if (watchWrittenAt && now.monotonicMs - watchWrittenAt->monotonicMs < kWatchRecordIntervalMs
        && std::abs(now.wallMs - watchWrittenAt->wallMs) < kWatchRecordIntervalMs)
        return;
    WriteWatchRecord();
}

void CAlarmDlg::RecordWatch()
{
    WriteWatchRecord();
    platform.watchRecord.WaitForWrites();
}

void CAlarmDlg::CloseMissedNotices()
{
    for (const IMessageBoxes::NoticeId id : std::exchange(missedNotices, {}))
        platform.messages.CloseNotice(id);
}

void CAlarmDlg::WithdrawMissedNotifications()
{
    if (!missedNotified || !isVisible() || isMinimized())
        return;
    missedNotified = false;
    platform.notifications.Withdraw(IDesktopNotifications::Kind::Missed);
}
