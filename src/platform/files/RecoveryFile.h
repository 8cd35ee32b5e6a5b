// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Where alarms that were not saved go when the program must end with nobody to ask (the session
// ends without interaction, SIGTERM): a file of its own, "unsaved-alarms.txt", in the user's state
// folder for Belvane, or, when that cannot take it, in the runtime folder or beside the alarm file.
namespace RecoveryFile {

// $XDG_STATE_HOME/belvane when that is absolute and a private folder of ours (or not there yet),
// else .local/state/belvane below the home folder the user database confirms. Empty without a home.
QString Folder();
QString Path();

// The copy this run wrote last: a later end of the same run replaces that file, and no other.
struct Kept {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

struct Outcome {
    // Where the alarms went; empty when no place took them.
    QString path;
    // "<folder>: <reason>" for each place that did not take them, in the order tried.
    QStringList failures;
};

// Writes the bytes to a new file (0600) in the first place that takes them whole: the state folder
// (made 0700), then $XDG_RUNTIME_DIR/belvane when the runtime folder is ours and private, then a
// hidden ".unsaved-alarms.txt" beside the alarm file. A name that is taken gets the next free one;
// only `kept` is replaced, and updated.
Outcome Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept);

// The same, for an end that cannot wait for the disk (a second signal's grace is over): the bytes
// are handed to the file system, not waited for until they are on the disk.
Outcome WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept);

// Removes this run's own copy (when it is still the file written): nothing is left unsaved.
void Discard(Kept& kept);

// Copies earlier runs left in those places (beside `alarmFile` when one is named): each moved
// aside to a name stamped with the time it was written, made 0600, so that it is reported once and
// never overwritten. Each one's path after the move (its present path when it could not be moved),
// with its device and inode.
QList<Kept> ClaimLeftOvers(const QString& alarmFile);

// The temporary files (".belvane-XXXXXX") of saves into the alarm file's folder that were cut short
// (the process was killed while it wrote): each of ours moved aside to
// ".interrupted-save-<date>-<time>.txt" beside it, made 0600, so that it is reported once.
QList<Kept> ClaimInterruptedSaves(const QString& alarmFile);

}
