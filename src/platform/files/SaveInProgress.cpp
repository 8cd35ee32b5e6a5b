// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/SaveInProgress.h"

#include <mutex>

namespace {
std::mutex& CurrentMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: the thread that reads it may run while the process's statics go.
SaveInProgress::Snapshot& CurrentSave()
{
    static auto* const current = new SaveInProgress::Snapshot;
    return *current;
}
}

SaveInProgress::SaveInProgress(const QString& alarmFile, const QByteArray& bytes)
{
    const std::lock_guard lock(CurrentMutex());
    CurrentSave() = { alarmFile, bytes, true };
}

SaveInProgress::~SaveInProgress()
{
    const std::lock_guard lock(CurrentMutex());
    CurrentSave() = {};
}

SaveInProgress::Snapshot SaveInProgress::Current()
{
    const std::lock_guard lock(CurrentMutex());
    return CurrentSave();
}
