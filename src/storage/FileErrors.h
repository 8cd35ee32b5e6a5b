// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Failures the file layer reports beyond errno; negative, so they never clash with an errno value.
inline constexpr int kErrorNotRegularFile = -1; // a socket or another kind of entry where a file was expected
inline constexpr int kErrorFileTooLarge = -2;
inline constexpr int kErrorIsFolder = -3;
inline constexpr int kErrorIsPipe = -4;
inline constexpr int kErrorIsDevice = -5; // a character or block device
inline constexpr int kErrorFileSwapped = -6; // another file took the target's place while it was saved

// The text of the file-error box for the errno of a failed file operation; %1 is the full path.
QString FileErrorMessage(int error, const QString& path);
