// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileAccess.h"

#include <QString>

// Where alarms that were not saved go when the program must end with nobody to ask (the session
// ends without interaction, SIGTERM): "unsaved-alarms.txt" in the user's state folder for Belvane,
// $XDG_STATE_HOME/belvane, or ~/.local/state/belvane when that is unset or not absolute.
namespace RecoveryFile {

QString Folder();
QString Path();

// Writes the bytes there (the folder made first, private), replacing an earlier copy. 0 or the errno.
int Write(IFileAccess& files, const QByteArray& bytes);

// A copy an earlier run left: moved aside to a name of its own, stamped with the time it was written,
// so that it is reported once and a later end cannot overwrite it. Its path, or empty when there is
// none; when it cannot be moved, its present path.
QString ClaimLeftOver();

}
