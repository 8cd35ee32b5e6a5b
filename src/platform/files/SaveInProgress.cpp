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
IRecoveryFiles::Save& CurrentSave()
{
    static auto* const current = new IRecoveryFiles::Save;
    return *current;
}
}

namespace SaveInProgress {

void Begin(const QString& alarmFile, const QByteArray& bytes)
{
    const std::lock_guard lock(CurrentMutex());
    CurrentSave() = { alarmFile, bytes, true };
}

void End()
{
    const std::lock_guard lock(CurrentMutex());
    CurrentSave() = {};
}

IRecoveryFiles::Save Current()
{
    const std::lock_guard lock(CurrentMutex());
    return CurrentSave();
}

}
