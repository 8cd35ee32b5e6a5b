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

// An alarm of a repeat code (its weekday code follows from it) and its texts; every other field at its start value.
AlarmEvent Alarm(
    std::int32_t repeatCode, const QByteArray& dateText, const QByteArray& timeText, const QByteArray& message = {});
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
