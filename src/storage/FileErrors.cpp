// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FileErrors.h"

#include <cerrno>
#include <cstring>

// Turns error codes, errno values and the program's own kError codes alike, into text for people.
// FileErrorMessage and SoundFileErrorMessage give whole sentences, while HandOffErrorMessage and
// IoErrorLine give phrases that fit into a longer line. The last two call each other, each passing
// on codes that the other one words.
QString FileErrorMessage(int error, const QString& path)
{
    const char* text = nullptr;
    switch (error) {
    case ENOENT:
        text = "%1 was not found.";
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        text = "%1 contains an invalid path.";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        text = "Access to %1 was denied.";
        break;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        text = "A sharing violation occurred while accessing %1.";
        break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        text = "Disk full while accessing %1.";
        break;
    case EMFILE:
    case ENFILE:
        text = "%1 could not be opened because there are too many open files.";
        break;
    // The kError codes share this switch with errno values, so each must differ from the errno
    // values named here, or the duplicate case does not compile.
    case kErrorNotRegularFile:
        text = "%1 is not a regular file; it was left as it was.";
        break;
    case EISDIR:
    case kErrorIsFolder:
        text = "%1 is a folder, not a file; it was left as it was.";
        break;
    case kErrorIsPipe:
        text = "%1 is a pipe, not a file; it was left as it was.";
        break;
    case kErrorIsDevice:
        text = "%1 is a device, not a file; it was left as it was.";
        break;
    case kErrorFileTooLarge:
        text = "%1 is too large to be an alarm file; it was not read.";
        break;
    case kErrorFileSwapped:
        text = "%1 was replaced by another file, or removed, since it was opened or saved; nothing was written.";
        break;
    case kErrorForeignLink:
        text = "%1 is a link made by another user; it was left as it was.";
        break;
    case ENOMEM:
        text = "There is not enough memory to read %1.";
        break;
    // The number itself is not shown: EIO, for example, gives just this sentence, where
    // IoErrorLine would give the system's own text.
    default:
        text = "An unknown error occurred while accessing %1.";
        break;
    }
    // The path goes in as a QString, so characters outside Latin-1 survive. With a single arg
    // call, a "%1" inside the path stays as it is.
    return QString::fromLatin1(text).arg(path);
}

QString SoundFileErrorMessage(const IoResult& result)
{
    switch (result.error) {
    case ENOENT:
    // Part of the path is not a folder, so no sound can be there: this counts as not found, though
    // FileErrorMessage calls it an invalid path.
    case ENOTDIR:
        return QStringLiteral("The sound file %1 was not found.").arg(result.path);
    case kErrorNotASound:
        return QStringLiteral("The file %1 cannot be played: it is not a wave or MP3 sound, or it is damaged.")
            .arg(result.path);
    default:
        return QStringLiteral("The sound file %1 could not be read.").arg(result.path);
    }
}

QString HandOffErrorMessage(const IoResult& result)
{
    switch (result.error) {
    case kErrorNoSessionBus:
        return result.detail.isEmpty() ? QStringLiteral("there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)")
                                       : QStringLiteral("there is no session bus: %1").arg(result.detail);
    case kErrorBusUnreachable:
        return QStringLiteral("the session bus could not be reached: %1").arg(result.detail);
    case kErrorBusFailed:
        return QStringLiteral("the session bus failed: %1").arg(result.detail);
    case kErrorNoAnswer:
        return QStringLiteral("the running copy did not answer in time; the file will not be opened");
    case kErrorNotRunning:
        return QStringLiteral("the running copy is not on the session bus");
    case kErrorRefused:
        // The detail is the whole message here, so an empty detail gives an empty string.
        return result.detail;
    default:
        // Only this branch puts result.path in front; the cases above leave the path out.
        return IoErrorLine(result);
    }
}

QString IoErrorLine(const IoResult& result)
{
    QString cause;
    switch (result.error) {
    case kErrorNotRegularFile:
        cause = QStringLiteral("not a regular file");
        break;
    case kErrorFileTooLarge:
        cause = QStringLiteral("too large");
        break;
    case kErrorIsFolder:
        cause = QStringLiteral("a folder");
        break;
    case kErrorIsPipe:
        cause = QStringLiteral("a pipe");
        break;
    case kErrorIsDevice:
        cause = QStringLiteral("a device");
        break;
    case kErrorFileSwapped:
        cause = QStringLiteral("replaced by another file since it was opened or saved");
        break;
    case kErrorForeignLink:
        cause = QStringLiteral("a link made by another user");
        break;
    case kErrorNotASound:
        cause = QStringLiteral("not a sound that can be played");
        break;
    case kErrorNoSoundLibrary:
        cause = QStringLiteral("no sound can be played: the sound library could not be loaded");
        break;
    case kErrorNoSessionBus:
    case kErrorBusUnreachable:
    case kErrorBusFailed:
    case kErrorNoAnswer:
    case kErrorNotRunning:
    // Each code in this group needs its own case in HandOffErrorMessage: the default there calls
    // back here, so a code without one would recurse without end.
    case kErrorRefused:
        cause = HandOffErrorMessage(result);
        break;
    default:
        // A detail wins over the general system text. strerror answers in the locale's encoding,
        // hence fromLocal8Bit, and knows errno values only, so a new kError code needs a case
        // above or a detail.
        cause = result.detail.isEmpty() ? QString::fromLocal8Bit(std::strerror(result.error)) : result.detail;
        break;
    }
    // EACCES with the path /a/b.txt and no detail gives "/a/b.txt: Permission denied" in the C
    // locale; without a path the cause stands alone, with no colon before it.
    return result.path.isEmpty() ? cause : result.path + QStringLiteral(": ") + cause;
}
