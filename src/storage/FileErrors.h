// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <utility>

// Failures the file layer reports beyond errno; negative, so they never clash with an errno value.
inline constexpr int kErrorNotRegularFile = -1; // a socket or another kind of entry where a file was expected
inline constexpr int kErrorFileTooLarge = -2;
inline constexpr int kErrorIsFolder = -3;
inline constexpr int kErrorIsPipe = -4;
inline constexpr int kErrorIsDevice = -5; // a character or block device
// The name no longer leads to the file that was opened or last saved there (or leads nowhere now).
inline constexpr int kErrorFileSwapped = -6;
// A symbolic link another user made in a folder others may write; the path is the link's.
inline constexpr int kErrorForeignLink = -7;
// A file that is not a sound the program can play (not a wave or MP3 sound, damaged, no samples).
inline constexpr int kErrorNotASound = -8;
// Why a file could not be handed to the running copy, the path the file's. No session bus to reach
// (`detail`: the bus library's words, empty when none was named); the bus there but not reached, or
// failing during the call (`detail`: its cause); the running copy not answering in time, not on the
// bus, or refusing the file (`detail`: its reason, or its error's name).
inline constexpr int kErrorNoSessionBus = -9;
inline constexpr int kErrorBusUnreachable = -10;
inline constexpr int kErrorBusFailed = -11;
inline constexpr int kErrorNoAnswer = -12;
inline constexpr int kErrorNotRunning = -13;
inline constexpr int kErrorRefused = -14;
// No sound can be played at all: the sound library could not be loaded.
inline constexpr int kErrorNoSoundLibrary = -15;

// What an operation of the platform layer on a file, a folder, a socket or a device reports: done,
// or the errno (or one of the codes above) and the path it failed on. The one way the platform layer
// tells a failure; the functions below turn it into the user's text.
struct IoResult {
    int error = 0;
    QString path;
    // Where the code alone does not tell the cause: the cause in the words of whoever gave it (a bus
    // that misbehaved, the running copy's refusal, the bus library). Usually empty.
    QString detail;

    [[nodiscard]] bool Ok() const { return error == 0; }
    static IoResult Done() { return {}; }
    static IoResult Failed(int error, QString path, QString detail = {})
    {
        return { error, std::move(path), std::move(detail) };
    }
};

// The text of the file-error box for the errno of a failed file operation; %1 is the full path.
QString FileErrorMessage(int error, const QString& path);
inline QString FileErrorMessage(const IoResult& result)
{
    return FileErrorMessage(result.error, result.path);
}
// The text of the sound error box for a sound file that cannot be played; %1 is the full path.
QString SoundFileErrorMessage(const IoResult& result);
// Why a file could not be handed to the running copy, for the line the later copy writes.
QString HandOffErrorMessage(const IoResult& result);
// The failure as one line for stderr or the log: "<path>: <cause>" (the cause alone without a path),
// the cause the system's text of the errno, a few words for a code above, or the detail.
QString IoErrorLine(const IoResult& result);
