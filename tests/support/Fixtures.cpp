// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fixtures.h"

#include "model/AlarmTables.h"

#include <QFile>
#include <QTest>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Fixtures {

// Builds the alarms, files, local times and child processes that tests start from. Once, Daily and
// Weekly all go through Record, which fills the whole event; the With functions take an event by
// value and return the changed copy, so calls nest and the original stays as it was.
AlarmEvent Record(
    std::int32_t repeatCode, const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message)
{
    AlarmEvent event;
    event.repeatCode = repeatCode;
    event.weekdayCode = WeekdayCodeFor(repeatCode);
    event.dateText = dateText;
    event.timeText = timeText;
    event.message = message;
    event.soundFile = message + ".wav";
    event.killMinutes = kKillChoices.front().minutes;
    return event;
}

AlarmEvent Once(const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message)
{
    return Record(kRepeatOnce, dateText, timeText, message);
}

AlarmEvent Daily(const QByteArray& timeText, const QByteArray& message)
{
    return Record(kRepeatDaily, "Daily", timeText, message);
}

AlarmEvent Weekly(std::int32_t repeatCode, const QByteArray& timeText, const QByteArray& message)
{
    // The repeat code doubles as the index into the weekly table, so the text and the code cannot
    // disagree.
    return Record(repeatCode, kWeeklyChoices.at(static_cast<std::size_t>(repeatCode)).text, timeText, message);
}

AlarmEvent WithSound(AlarmEvent event, const QByteArray& soundFile)
{
    event.soundFile = soundFile;
    return event;
}

AlarmEvent WithPrompt(AlarmEvent event)
{
    event.autoAlert = 1;
    return event;
}

AlarmEvent WithKill(AlarmEvent event, std::int32_t minutes)
{
    event.autoKill = 1;
    event.killMinutes = minutes;
    return event;
}

// The tick is left as it came: applied to the result of WithKill, this changes the minutes and
// keeps Auto Kill on.
AlarmEvent WithKillTime(AlarmEvent event, std::int32_t minutes)
{
    event.killMinutes = minutes;
    return event;
}

AlarmEventArray Alarms(std::initializer_list<AlarmEvent> alarms)
{
    AlarmEventArray events;
    for (const AlarmEvent& alarm : alarms)
        events.Append(alarm);
    return events;
}

QStringList Messages(const AlarmEventArray& events)
{
    QStringList messages;
    for (std::int32_t i = 0; i < events.Count(); ++i)
        messages.push_back(QString::fromUtf8(events.Ref(i).message));
    return messages;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this function only, so the caller still runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

std::tm LocalFields(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    std::tm local {};
    // A std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = isDst;
    return local;
}

std::time_t LocalSecond(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    // mktime normalises the fields it is given, so 31 April becomes 1 May.
    std::tm local = LocalFields(year, month, day, hour, minute, second, isDst);
    return std::mktime(&local);
}

void UseZoneWithDaylightSaving()
{
    qputenv("TZ", "America/New_York");
    tzset();
}

void RunWithFileSizeLimit(rlim_t limitBytes, const std::function<QByteArray()>& work, ChildResult& result)
{
    int channel[2];
    QCOMPARE(::pipe(channel), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        // Set after the fork, the limit binds the child alone and the test process can still write
        // its own files.
        const rlimit limit { limitBytes, limitBytes };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray report = work();
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        const bool sent = ::write(channel[1], report.constData(), static_cast<size_t>(report.size())) == report.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    char buffer[4096];
    pollfd ready { channel[0], POLLIN, 0 };
    // The 30 seconds bound each wait, not the whole run. With the parent's write end closed, the
    // child's exit makes read return 0, which ends the loop.
    while (::poll(&ready, 1, 30000) > 0) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.report.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // This is the raw wait status, to be taken apart with WIFEXITED and its kin: on Linux _exit(1)
    // arrives as 256.
    result.status = status;
}

}
