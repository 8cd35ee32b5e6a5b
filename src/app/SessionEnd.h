// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "platform/RecoveryFiles.h"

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

    // The session manager asks the program to save: the user is asked when that is allowed and no
    // question of the program's own is open, else the unsaved alarms go to the recovery file; the
    // manager is cancelled when the user chose Cancel or the alarms could be kept nowhere.
    void OnSaveYourself(ISessionRequest& request);
    // The save-yourself is over and the session goes on (the save complete, the shutdown cancelled):
    // a Discard given at its question no longer holds.
    void OnSessionGoesOn();
    // The session manager's Die: the program ends with nobody to ask, its unsaved alarms kept in the
    // recovery file unless the user discarded them at this shutdown's question.
    void OnDie();
    // Any other end where nobody can be asked (a termination signal): the unsaved alarms are kept in
    // the recovery file, whatever was answered at an earlier question.
    void OnEnd();
    // An end nobody chose (the display's connection lost, exit() from a library, std::terminate),
    // on the GUI thread with no event loop to come back to: the same as OnEnd for the alarms and the
    // hand-offs still waiting; the process ends when it returns.
    void OnUnchosenEnd();
    // The program ended by the user's Exit, its question answered: a recovery copy this run wrote
    // at a checkpoint is no longer needed, and the next start does not report it.
    void OnNormalEnd();

    // A save the GUI thread is still writing when the process must end now (a second signal's grace
    // is over, or an end nobody chose came while the GUI thread was busy in the save): its bytes go
    // to the recovery place, handed to the file system without waiting for the disk that holds the
    // save up. Any thread; nothing when no save is being written.
    static void KeepSaveInProgress(IRecoveryFiles& recoveryFiles);

private:
    void AskUser(ISessionRequest& request);
    void End(bool discarded);
    // What every end does with the alarms; false when they could be kept nowhere.
    bool KeepForEnd(bool discarded);
    bool KeepUnsavedAlarms();

    CAlarmDlg& dialog;
    Platform& platform;
    IRecoveryFiles::Kept kept;
    std::optional<AlarmEventArray::Revision> keptRevision;
    // The list as the user discarded it at the last save-yourself's question, while that may still end
    // the session.
    std::optional<AlarmEventArray::Revision> discardedRevision;
    bool sessionWentOn = false;
    bool ended = false;
};
