// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RecoveryFile.h"

#include "model/ByteText.h"
#include "platform/files/PosixFileAccess.h"
#include "platform/files/SaveInProgress.h"
#include "platform/files/TrustedPath.h"
#include "platform/files/UserFolders.h"
#include "platform/files/WriteWhole.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Kept = IRecoveryFiles::Kept;
using Outcome = IRecoveryFiles::Outcome;

namespace {
constexpr int kMaxNames = 99;

// A folder to try, open, and the stem of the names written there.
struct Place {
    QByteArray folder;
    QByteArray stem;
    int fd = -1;
    int error = 0;
};

Place StatePlace(bool create)
{
    Place place;
    place.folder = UserFolders::StateFolder();
    place.stem = "unsaved-alarms";
    if (place.folder.isEmpty()) {
        place.error = ENOENT;
        return place;
    }
    IoResult failure;
    place.fd = UserFolders::OpenStateFolder(create, failure);
    place.error = failure.error;
    return place;
}

Place RuntimePlace(bool create)
{
    Place place;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    place.stem = "unsaved-alarms";
    if (!runtime.startsWith('/')) {
        place.error = ENOENT;
        return place;
    }
    place.folder = runtime + "/belvane";
    IoResult failure;
    const int runtimeFd = TrustedPath::OpenFolder(runtime, false, failure);
    if (runtimeFd < 0) {
        place.error = failure.error;
        return place;
    }
    // Only the runtime folder the session made for us: ours and closed to everybody else.
    struct stat info { };
    if (::fstat(runtimeFd, &info) != 0 || !UserFolders::IsOurs(info) || (info.st_mode & 077) != 0) {
        place.error = EACCES;
    } else {
        place.fd = UserFolders::OpenOwnFolder(runtimeFd, runtime, "belvane", create, failure);
        place.error = failure.error;
    }
    ::close(runtimeFd);
    return place;
}

Place BesideAlarmFile(const QString& alarmFile)
{
    Place place;
    place.stem = ".unsaved-alarms";
    if (alarmFile.isEmpty()) {
        place.error = ENOENT;
        return place;
    }
    place.folder = BytesFromText(QFileInfo(alarmFile).absolutePath());
    // Reached as a save reaches the alarm file: through no link another user planted.
    IoResult failure;
    place.fd = TrustedPath::OpenFolder(place.folder, false, failure);
    place.error = failure.error;
    return place;
}

QByteArray NameFor(const QByteArray& stem, int n)
{
    return n == 1 ? stem + ".txt" : stem + '-' + QByteArray::number(n) + ".txt";
}

QByteArray FolderOf(const QString& path)
{
    return BytesFromText(QFileInfo(path).path());
}

QByteArray NameOf(const QString& path)
{
    return BytesFromText(QFileInfo(path).fileName());
}

// Whether `name` in the folder is still the very file `kept` describes.
bool IsKeptFile(int folder, const QByteArray& name, const Kept& kept)
{
    struct stat info { };
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
        && info.st_dev == kept.device && info.st_ino == kept.inode;
}

// Removes `kept` when its name still leads to that very file.
void DiscardKept(Kept& kept)
{
    if (kept.path.isEmpty())
        return;
    IoResult failure;
    const int folder = TrustedPath::OpenFolder(FolderOf(kept.path), false, failure);
    if (folder >= 0) {
        const QByteArray name = NameOf(kept.path);
        if (IsKeptFile(folder, name, kept))
            ::unlinkat(folder, name.constData(), 0);
        ::close(folder);
    }
    kept = {};
}

// 0, or the errno; `path` and `kept` set on success.
int WriteIn(const Place& place, const QByteArray& bytes, Kept& kept, QString& path, bool flush = true)
{
    QByteArray name;
    int fd = -1;
    for (int n = 1; n <= kMaxNames && fd < 0; ++n) {
        name = NameFor(place.stem, n);
        // O_EXCL: a file that is there already, whoever wrote it, is never written over.
        fd = ::openat(place.fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    struct stat info { };
    int error = ::fchmod(fd, 0600) != 0 ? errno : WriteWhole(fd, bytes);
    if (error == 0 && flush && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && ::fstat(fd, &info) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(place.fd, name.constData(), 0);
        return error;
    }
    // This run's earlier copy gives way to the new one: in the same folder the new one takes its name.
    if (!kept.path.isEmpty()) {
        const QByteArray keptName = NameOf(kept.path);
        if (FolderOf(kept.path) == place.folder && IsKeptFile(place.fd, keptName, kept)) {
            if (::renameat(place.fd, name.constData(), place.fd, keptName.constData()) == 0)
                name = keptName;
        } else {
            DiscardKept(kept);
        }
    }
    path = TextFromBytes(place.folder + '/' + name);
    kept = { path, info.st_dev, info.st_ino };
    return 0;
}

// The names a run writes, not yet moved aside: stem.txt or stem-N.txt.
bool IsUnclaimedName(const QByteArray& stem, const char* name)
{
    static const QRegularExpression numbered(QStringLiteral("^-[0-9]{1,2}\\.txt$"));
    const QByteArray entry(name);
    if (!entry.startsWith(stem))
        return false;
    const QByteArray rest = entry.mid(stem.size());
    return rest == ".txt" || numbered.match(QString::fromLatin1(rest)).hasMatch();
}

// Each file of the folder whose name `matches` moved aside to stem-<date>-<time>.txt.
void ClaimIn(
    const Place& place, const std::function<bool(const char*)>& matches, const QByteArray& stem, QList<Kept>& claimed)
{
    DIR* folder = ::fdopendir(::dup(place.fd));
    if (!folder)
        return;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(folder)) {
        if (matches(entry->d_name))
            names.push_back(QByteArray(entry->d_name));
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        // Judged by what was opened, never through a link: another user's file beside a shared
        // alarm file is theirs to find, and a second name of a file (a hard link to the team's
        // list) is no copy of ours.
        const int fd = ::openat(place.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info { };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1
            || ::fchmod(fd, 0600) != 0) {
            ::close(fd);
            continue;
        }
        ::close(fd);
        const QByteArray stamp = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec)
                                     .toString(QStringLiteral("yyyy-MM-dd-HHmmss"))
                                     .toLatin1();
        QByteArray target = name;
        bool ours = true;
        for (int n = 1; n <= kMaxNames; ++n) {
            const QByteArray candidate
                = stem + '-' + stamp + (n == 1 ? QByteArray() : '-' + QByteArray::number(n)) + ".txt";
            struct stat taken { };
            if (::fstatat(place.fd, candidate.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            // renameat(2) within the folder: never a copy, and it keeps the bytes as they were written.
            if (::renameat(place.fd, name.constData(), place.fd, candidate.constData()) == 0) {
                target = candidate;
                // Beside a shared file the name may have been given to another file since it was
                // opened: that one goes back to where it was, and is not ours to tell of.
                struct stat moved { };
                ours = ::fstatat(place.fd, candidate.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0
                    && moved.st_dev == info.st_dev && moved.st_ino == info.st_ino;
                if (!ours)
                    ::renameat(place.fd, candidate.constData(), place.fd, name.constData());
            }
            break;
        }
        if (ours)
            claimed.push_back({ TextFromBytes(place.folder + '/' + target), info.st_dev, info.st_ino });
    }
}
}

QString RecoveryFile::Folder()
{
    return TextFromBytes(UserFolders::StateFolder());
}

QString RecoveryFile::Path()
{
    const QString folder = Folder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/unsaved-alarms.txt");
}

namespace {
Outcome WriteFirstPlace(const QByteArray& bytes, const QString& alarmFile, Kept& kept, bool flush)
{
    Outcome outcome;
    // One at a time: a later place is not even made while an earlier one takes the file.
    for (int which = 0; which < 3; ++which) {
        Place place = which == 0 ? StatePlace(true) : which == 1 ? RuntimePlace(true) : BesideAlarmFile(alarmFile);
        if (place.fd >= 0) {
            place.error = WriteIn(place, bytes, kept, outcome.path, flush);
            ::close(place.fd);
        }
        if (place.error == 0)
            break;
        // No alarm file named: no place to tell of.
        if (!place.folder.isEmpty())
            outcome.failures.push_back(IoResult::Failed(place.error, TextFromBytes(place.folder)));
    }
    return outcome;
}

}

Outcome RecoveryFile::WriteUnflushed(const QByteArray& bytes, const QString& alarmFile, Kept& kept)
{
    return WriteFirstPlace(bytes, alarmFile, kept, false);
}

QList<Kept> RecoveryFile::ClaimInterruptedSaves(const QString& alarmFile)
{
    QList<Kept> claimed;
    const Place place = BesideAlarmFile(alarmFile);
    if (place.fd < 0)
        return claimed;
    ClaimIn(place, PosixFileAccess::IsTemporaryName, ".interrupted-save", claimed);
    ::close(place.fd);
    return claimed;
}

Outcome RecoveryFile::Write(const QByteArray& bytes, const QString& alarmFile, Kept& kept)
{
    return WriteFirstPlace(bytes, alarmFile, kept, true);
}

void RecoveryFile::Discard(Kept& kept)
{
    DiscardKept(kept);
}

QList<Kept> RecoveryFile::ClaimLeftOvers(const QString& alarmFile)
{
    QList<Kept> claimed;
    for (const Place& place : { StatePlace(false), RuntimePlace(false), BesideAlarmFile(alarmFile) }) {
        if (place.fd < 0)
            continue;
        ClaimIn(
            place, [&place](const char* name) { return IsUnclaimedName(place.stem, name); }, place.stem, claimed);
        ::close(place.fd);
    }
    return claimed;
}

void RecoveryFile::BeginSave(const QString& alarmFile, const QByteArray& bytes)
{
    SaveInProgress::Begin(alarmFile, bytes);
}

void RecoveryFile::EndSave()
{
    SaveInProgress::End();
}

IRecoveryFiles::Save RecoveryFile::SaveBeingWritten()
{
    return SaveInProgress::Current();
}
