// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionEnd.h"

#include "platform/desktop/SessionEvents.h"
#include "storage/AlarmFile.h"
#include "ui/AlarmDlg.h"

#include <cstdio>

SessionEnd::SessionEnd(CAlarmDlg& window, Platform& platformServices)
    : dialog(window)
    , platform(platformServices)
{
}

void SessionEnd::OnSaveYourself(ISessionRequest& request)
{
    if (!dialog.AlarmsModified()) {
        // Saved since an earlier checkpoint kept them: that copy would only be reported in vain.
        RecoveryFile::Discard(kept);
        return;
    }
    if (!request.AllowsInteraction()) {
        if (!KeepUnsavedAlarms())
            request.Cancel();
        return;
    }
    if (!dialog.OnQueryEndSession()) {
        request.Cancel();
        return;
    }
    // Saved, or discarded: a discard holds for the Die that may follow, not for a later change, and
    // the alarms stay unsaved should the session go on.
    if (dialog.AlarmsModified())
        discardedRevision = dialog.Events().CurrentRevision();
    request.Release();
}

void SessionEnd::OnEnd()
{
    if (ended)
        return;
    ended = true;
    KeepForEnd();
    platform.tray.Delete();
    platform.app.PostQuit(exitStatus);
}

void SessionEnd::OnUnchosenEnd()
{
    // A signal's end may have kept them already, just before.
    if (ended)
        return;
    ended = true;
    KeepForEnd();
    EndQueuedHandOffs();
}

void SessionEnd::KeepForEnd()
{
    const bool discarded = discardedRevision == dialog.Events().CurrentRevision();
    if (!dialog.AlarmsModified() || discarded)
        RecoveryFile::Discard(kept);
    else if (!KeepUnsavedAlarms())
        exitStatus = 1;
}

void SessionEnd::EndQueuedHandOffs()
{
    // The window refuses and names here the hand-offs still waiting, once it keeps a list of them.
}

void SessionEnd::OnNormalEnd()
{
    // Exit ends only once the question was answered (or nothing was unsaved).
    if (!ended)
        RecoveryFile::Discard(kept);
}

bool SessionEnd::KeepUnsavedAlarms()
{
    const AlarmEventArray::Revision revision = dialog.Events().CurrentRevision();
    // Kept already at a checkpoint or a save-yourself just before: not written twice.
    if (keptRevision == revision && !kept.path.isEmpty())
        return true;
    const RecoveryFile::Outcome outcome
        = RecoveryFile::Write(WriteAlarmFile(dialog.Events()), dialog.AlarmFilePath(), kept);
    for (const QString& failure : outcome.failures)
        std::fprintf(stderr, "belvane: the unsaved alarms could not be kept in %s\n", qPrintable(failure));
    if (outcome.path.isEmpty()) {
        std::fprintf(stderr, "belvane: the unsaved alarms could be kept nowhere\n");
        keptRevision.reset();
        return false;
    }
    std::fprintf(stderr, "belvane: the unsaved alarms were kept in %s\n", qPrintable(outcome.path));
    keptRevision = revision;
    return true;
}
