// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEvent.h"
#include "model/AlarmEventArray.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <sys/resource.h>

// Small fixtures that several tests share; each test keeps its own variations beside its use.
namespace Fixtures {

// Alarms as the form makes them when only the date (or weekly choice), time and message are set: kill time
// 1 minute, no prompt, no auto-kill; the weekday code follows from the repeat code. The sound is named after
// the message ("<message>.wav", a name no sound folder holds), so that a test can tell whose sound plays.
AlarmEvent Once(const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message = {});
AlarmEvent Daily(const QByteArray& timeText, const QByteArray& message = {});
// Of a weekly repeat code 0..8, with the weekday list's text for it ("Mondays" ... "Weekends").
AlarmEvent Weekly(std::int32_t repeatCode, const QByteArray& timeText, const QByteArray& message = {});
// Of any repeat code and date text, as an edited alarm file may hold them; otherwise as above.
AlarmEvent Record(
    std::int32_t repeatCode, const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message = {});
// The alarm with one choice of the form changed.
AlarmEvent WithSound(AlarmEvent event, const QByteArray& soundFile);
AlarmEvent WithPrompt(AlarmEvent event); // Auto Alert ticked
AlarmEvent WithKill(AlarmEvent event, std::int32_t minutes); // Auto Kill ticked, after these minutes
AlarmEvent WithKillTime(AlarmEvent event, std::int32_t minutes); // the kill time chosen, Auto Kill not ticked

AlarmEventArray Alarms(std::initializer_list<AlarmEvent> alarms);
// The alarms' messages, in list order.
QStringList Messages(const AlarmEventArray& events);

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray ReadFile(const QString& path);
// Replaces the file with these bytes; a failure fails the test.
void WriteFile(const QString& path, const QByteArray& bytes);

// A local time's fields as given, not normalised; isDst settles the hour that autumn repeats (-1: let the zone say).
std::tm LocalFields(int year, int month, int day, int hour, int minute, int second, int isDst = -1);
// The second of a local time of the test's zone, through the C library as the program's clock sees it.
std::time_t LocalSecond(int year, int month, int day, int hour, int minute, int second, int isDst = -1);
// Puts the process in a zone with daylight saving.
void UseZoneWithDaylightSaving();

// How a child process ended (-1 until it has) and what it sent back.
struct ChildResult {
    int status = -1;
    QByteArray report;
};
// Runs work in a forked child under a file-size limit, which applies to the whole process; the child sends back
// what work returns. A pipe or fork that fails fails the test and leaves the status at -1.
void RunWithFileSizeLimit(rlim_t limitBytes, const std::function<QByteArray()>& work, ChildResult& result);

}
