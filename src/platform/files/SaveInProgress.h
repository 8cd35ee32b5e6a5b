// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The alarm file being written, for an end that cannot wait for the write to finish (a slow disk
// at the end of a second signal's grace): from any thread, its bytes can still go elsewhere. One
// save at a time, on the GUI thread, for as long as the object lives.
class SaveInProgress {
public:
    SaveInProgress(const QString& alarmFile, const QByteArray& bytes);
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    struct Snapshot {
        QString alarmFile;
        QByteArray bytes;
        bool saving = false;
    };
    // What is being saved now, from any thread.
    static Snapshot Current();
};
