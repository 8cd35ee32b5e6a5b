// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "engine/MissedAlarms.h"
#include "storage/EventLog.h"

#include <utility>

namespace {
// Lines of the notice before "and N more".
constexpr int kNoticeLines = 10;
constexpr std::int64_t kWatchRecordIntervalMs = 60000;

QString Alarms(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 alarm") : QStringLiteral("%1 alarms").arg(count);
}
}

void CAlarmDlg::CheckUnwatchedTime()
{
    const ClockReadings now { platform.clock.NowMs(), platform.clock.MonotonicMs(), platform.clock.BootTimeMs() };
    const std::optional<ClockReadings> before = std::exchange(lastTickClocks, now);
    const std::optional<SecondsToExamine::WallRange>& gap = examinedSeconds.Unwatched();
    if (!gap || !before)
        return;
    // The wall clock ran ahead of the boot clock: set forward. The boot clock ran ahead of the
    // monotonic one: the machine slept. Otherwise Belvane itself was stopped or starved.
    constexpr std::int64_t kSlackMs = SecondsToExamine::kMaxLateSeconds * 1000;
    const std::int64_t wall = now.wallMs - before->wallMs;
    const std::int64_t boot = now.bootMs - before->bootMs;
    const std::int64_t monotonic = now.monotonicMs - before->monotonicMs;
    QString cause = QStringLiteral("%1 fell due while Belvane could not run:");
    if (wall - boot > kSlackMs)
        cause = QStringLiteral("The clock was set forward past %1:");
    else if (boot - monotonic > kSlackMs)
        cause = QStringLiteral("%1 fell due while the computer was asleep:");
    TellMissedAlarms(gap->first, gap->last, cause);
}

void CAlarmDlg::TellMissedSinceLastRun(const QString& path)
{
    if (!earlierWatch || earlierWatch->file.isEmpty() || earlierWatch->file != WatchRecord::FileKey(path))
        return;
    const std::time_t since = earlierWatch->second;
    earlierWatch.reset();
    // Up to the last second the tick examined, which examined it for the alarms before these; before
    // the first tick (a file of the command line), up to now, and the tick goes on from there.
    if (!examinedSeconds.LastSecond())
        examinedSeconds.StartAfter(platform.clock.NowSeconds());
    const std::time_t until = *examinedSeconds.LastSecond();
    TellMissedAlarms(WallSecondsOf(since) + 1, WallSecondsOf(until),
        QStringLiteral("%1 of this file fell due since Belvane last had it open:"));
}

void CAlarmDlg::TellMissedAlarms(std::int64_t firstWall, std::int64_t lastWall, const QString& cause)
{
    const std::vector<MissedAlarm> missed = FindMissedAlarms(events, firstWall, lastWall, &rungMoments);
    if (missed.empty())
        return;
    const QString text = MissedAlarmsText(cause.arg(Alarms(missed.size())), missed, kNoticeLines);
    platform.messages.ShowNoticeNonBlocking(QStringLiteral("Missed Alarms"), text);
    if (!isVisible() || isMinimized())
        platform.notifications.Show(IDesktopNotifications::Kind::Missed, QStringLiteral("Missed alarms"), text, {});
    for (const MissedAlarm& alarm : missed) {
        AppendLogEntry(logText, alarm.latest.texts.date, alarm.latest.texts.time, MissedLogMessage(alarm));
        if (alarm.once)
            rungToRemove.push_back(alarm.id);
    }
    UpdateMenuBarStates();
    RemoveRungAlarms();
    UpdateFormState();
}

void CAlarmDlg::RecordWatchEveryMinute()
{
    const std::int64_t now = platform.clock.MonotonicMs();
    if (watchWrittenAtMs && now - *watchWrittenAtMs < kWatchRecordIntervalMs)
        return;
    watchWrittenAtMs = now;
    if (const std::optional<std::time_t> second = examinedSeconds.LastSecond())
        WatchRecord::WriteInBackground(
            { *second, alarmFilePath.isEmpty() ? QString() : WatchRecord::FileKey(alarmFilePath) });
}

void CAlarmDlg::RecordWatch()
{
    // At exit: the last second watched, written before the process ends.
    if (const std::optional<std::time_t> second = examinedSeconds.LastSecond())
        WatchRecord::WriteInBackground(
            { *second, alarmFilePath.isEmpty() ? QString() : WatchRecord::FileKey(alarmFilePath) });
    WatchRecord::WaitForWrites();
}
