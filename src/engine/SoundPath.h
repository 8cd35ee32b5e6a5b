// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

using FileExistsFn = std::function<bool(const QString& path)>;

// Where a stored sound file is played from. A name that exists as given (a relative one in the
// working directory) is used as it is; a relative name that does not is looked for in the data
// folders, in order. Otherwise the name comes back unchanged, so the player reports what was chosen.
QString ResolveSoundPath(const QString& soundFile, const QStringList& dataDirs, const FileExistsFn& exists);

// Belvane's own tone in the first data folder that holds it, or empty.
QString DefaultTonePath(const QStringList& dataDirs, const FileExistsFn& exists);

// The program's data folders: beside the binary (<bin>/../share/belvane, which follows a relocated
// install), the folder it was installed to, and in a development build (BELVANE_DEV_RESOURCES) the
// source tree's res/ for a build not installed.
QStringList SoundDataDirs();

// Whether a regular file exists at the path.
bool SoundFileExists(const QString& path);

// Whether "..." accepts a chosen file: the text after the last dot of its name is wav or mp3, in
// any case.
bool IsSoundFileName(const QString& path);
