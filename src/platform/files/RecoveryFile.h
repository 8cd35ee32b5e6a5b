// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RecoveryFiles.h"

#include <QString>

// The recovery copies as files of their own, "unsaved-alarms.txt", in the user's state folder for
// Belvane, or, when that cannot take them, in the runtime folder or beside the alarm file. Nothing
// is kept in the object: one may be used from any thread, and several at once.
class RecoveryFile final : public IRecoveryFiles {
public:
    // $XDG_STATE_HOME/belvane when that is absolute and a private folder of ours (or not there yet),
    // else .local/state/belvane below the home folder the user database confirms. Empty without a home.
    static QString Folder();
    static QString Path();

    // The places in order: the state folder (made 0700), then $XDG_RUNTIME_DIR/belvane when the
    // runtime folder is ours and private, then a hidden ".unsaved-alarms.txt" beside the alarm file.
    // A name that is taken gets the next free one.
    Outcome Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept) override;
    Outcome WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept) override;
    void Discard(Kept& kept) override;
    // Each copy found in those places moved aside to a name stamped with the time it was written,
    // made 0600; its path after the move (its present path when it could not be moved), with its
    // device and inode.
    QList<Kept> ClaimLeftOvers(const QString& alarmFile) override;
    // The temporary files (".belvane-XXXXXX") of ours beside the alarm file, each moved aside to
    // ".interrupted-save-<date>-<time>.txt", made 0600.
    QList<Kept> ClaimInterruptedSaves(const QString& alarmFile) override;
    // Kept for the whole process (SaveInProgress), whichever object marked it.
    void BeginSave(const QString& alarmFile, const QByteArray& bytes) override;
    void EndSave() override;
    Save SaveBeingWritten() override;
};
