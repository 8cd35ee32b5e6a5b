// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class IMessageBoxes;
class IRecoveryFiles;

// What earlier runs left for this one: copies of alarms that were not saved, and what saves cut
// short were writing. Claimed once at start, before any file is opened.
namespace LeftOverCopies {

// Claims them (beside `file` too, the file named on the command line, when there is one) and tells
// of them in one notice. Returns the file to open: `file`, or, when it names one of the copies just
// claimed, where that copy was moved to.
QString ClaimAtStart(IRecoveryFiles& recoveryFiles, IMessageBoxes& messages, const QString& file);

}
