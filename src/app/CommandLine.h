// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The file named on the command line ("belvane FILE", what a desktop entry's %f gives), made
// absolute against the working folder; empty when none is named. Options are left to Qt, which
// reads its own (and the value after those that take one); "--" ends the options.
QString FileArgument(const QStringList& arguments, const QString& workingFolder);
