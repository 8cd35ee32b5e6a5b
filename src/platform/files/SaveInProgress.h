// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RecoveryFiles.h"

#include <QByteArray>
#include <QString>

// The alarm file being written, for an end that cannot wait for the write to finish (a slow disk
// at the end of a second signal's grace): from any thread, its bytes can still go elsewhere. One
// save at a time, for the whole process; RecoveryFile hands it to the window through the seam.
namespace SaveInProgress {
void Begin(const QString& alarmFile, const QByteArray& bytes);
void End();
// What is being saved now, from any thread.
IRecoveryFiles::Save Current();
}
