// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "platform/files/RecoveryFile.h"

#include <optional>

class CAlarmDlg;
class ISessionRequest;
struct Platform;

// How the program meets the end of the desktop session and termination signals. Only a real end
// (the session manager's Die, a signal) ends it; a save-yourself, which may be a checkpoint or a
// shutdown that is later cancelled, leaves the alarms and their unsaved state as they were.
class SessionEnd {
public:
    SessionEnd(CAlarmDlg& dialog, Platform& platform);

    // The session manager asks the program to save: the user is asked when that is allowed, else
    // the unsaved alarms go to the recovery file; the manager is cancelled when they could not.
    void OnSaveYourself(ISessionRequest& request);
    // Die or a termination signal: the program ends with nobody to ask, its unsaved alarms (unless
    // the user discarded them at the session's question) kept in the recovery file.
    void OnEnd();
    // An end nobody chose (the display's connection lost, exit() from a library, std::terminate),
    // on the GUI thread with no event loop to come back to: the same as OnEnd for the alarms; the
    // process ends when it returns.
    void OnUnchosenEnd();
    // The program ended by the user's Exit, its question answered: a recovery copy this run wrote
    // at a checkpoint is no longer needed, and the next start does not report it.
    void OnNormalEnd();

    // 0, or 1 when the unsaved alarms could be kept nowhere.
    int ExitStatus() const { return exitStatus; }

private:
    // What every end does with the alarms; sets exitStatus when they could be kept nowhere.
    void KeepForEnd();
    bool KeepUnsavedAlarms();
    // Hand-offs still queued when the program ends nobody chose: the one place they are refused
    // and named (the window's list of queued hand-offs).
    void EndQueuedHandOffs();

    CAlarmDlg& dialog;
    Platform& platform;
    RecoveryFile::Kept kept;
    std::optional<AlarmEventArray::Revision> keptRevision;
    std::optional<AlarmEventArray::Revision> discardedRevision;
    bool ended = false;
    int exitStatus = 0;
};
