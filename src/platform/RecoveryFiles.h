// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/types.h>

// Where alarms that were not saved go when the program must end with nobody to ask (the session
// ends without interaction, a termination signal, an end nobody chose), and what earlier runs left
// there. Every call may be made from any thread and at any time until the process ends.
class IRecoveryFiles {
public:
    // A copy: the one this run wrote last (a later end of the same run replaces that file and no
    // other), or one an earlier run left, as claimed.
    struct Kept {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
    };

    struct Outcome {
        // Where the alarms went; empty when no place took them.
        QString path;
        // Each place that did not take them, in the order tried: the folder and why.
        QList<IoResult> failures;
    };

    virtual ~IRecoveryFiles() = default;

    // Writes the bytes to a new copy (0600) in the first place that takes them whole, flushed to the
    // disk; only `kept` is replaced, and updated.
    virtual Outcome Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept) = 0;
    // The same, for an end that cannot wait for the disk (a second signal's grace is over): the bytes
    // are handed to the file system, not waited for until they are on the disk.
    virtual Outcome WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept) = 0;
    // Removes this run's own copy (when it is still the file written): nothing is left unsaved.
    virtual void Discard(Kept& kept) = 0;
    // The copies earlier runs left (beside `alarmFile` too when one is named), each moved aside to a
    // name of its own so that it is reported once and never overwritten: where each one is now.
    virtual QList<Kept> ClaimLeftOvers(const QString& alarmFile) = 0;
    // What saves into the alarm file's folder were writing when they were cut short (the process was
    // killed), moved aside the same way.
    virtual QList<Kept> ClaimInterruptedSaves(const QString& alarmFile) = 0;

    // The save of an alarm file the GUI thread is writing now, with its bytes, from BeginSave until
    // EndSave: an end that cannot wait for a slow disk still finds them (SaveBeingWritten, from any
    // thread, of any object of the kind) and keeps them with WriteUnflushed. One save at a time.
    struct Save {
        QString alarmFile;
        QByteArray bytes;
        bool saving = false;
    };
    virtual void BeginSave(const QString& alarmFile, const QByteArray& bytes) = 0;
    virtual void EndSave() = 0;
    virtual Save SaveBeingWritten() = 0;
};
