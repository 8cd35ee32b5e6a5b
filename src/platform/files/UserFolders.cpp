// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/UserFolders.h"

#include "model/ByteText.h"
#include "platform/files/TrustedPath.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace UserFolders {

bool IsOurs(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool IsPrivate(const struct stat& info)
{
    // Only write bits count: 0755 passes, 0775 does not. Read access for others is left to the
    // caller to close.
    return IsOurs(info) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray Home()
{
    struct stat info { };
    QByteArray home = qgetenv("HOME");
    // stat follows links, so HOME may be a link to a folder of ours.
    if (home.startsWith('/') && ::stat(home.constData(), &info) == 0 && IsOurs(info))
        return home;
    // getpwuid_r: the record's thread and the GUI thread may both ask.
    struct passwd record { };
    struct passwd* entry = nullptr;
    std::vector<char> buffer(4096);
    // The buffer doubles from 4096 bytes up to 1 MiB. If the record does not fit even then, or
    // there is none, entry stays null and the result is empty.
    while (::getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &entry) == ERANGE
        && buffer.size() < (std::size_t { 1 } << 20))
        buffer.resize(buffer.size() * 2);
    // pw_dir points into buffer, so the path is copied out before the buffer goes.
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/' && ::stat(entry->pw_dir, &info) == 0 && IsOurs(info))
        return QByteArray(entry->pw_dir);
    return {};
}

int OpenOwnFolder(int parent, const QByteArray& parentPath, const char* name, bool create, IoResult& failure)
{
    const QString path = TextFromBytes(parentPath + '/' + name);
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd < 0 && error == ENOENT && create) {
        IoResult made;
        const int madeFd = TrustedPath::MakeFolder(parent, name, made);
        // MakeFolder gives an O_PATH descriptor, which can be neither read nor passed to fchmod,
        // so the folder is opened again below.
        if (madeFd >= 0)
            ::close(madeFd);
        error = made.error;
        // Made by another thread or copy in the meantime: that one is checked as found.
        if (madeFd >= 0 || error == EEXIST) {
            fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            error = fd < 0 ? errno : 0;
        }
    }
    if (fd < 0) {
        failure = IoResult::Failed(error, path);
        return -1;
    }
    struct stat info { };
    // Checked on the open descriptor, so the folder judged is the one returned, even if the name
    // changes hands meanwhile.
    error = ::fstat(fd, &info) != 0 ? errno : IsPrivate(info) ? 0 : EACCES;
    // For example, 0755 & 077 leaves 055, so the mode becomes 0700; a folder already at 0700 is
    // left alone.
    if (error == 0 && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        error = errno;
    if (error == 0)
        return fd;
    ::close(fd);
    failure = IoResult::Failed(error, path);
    return -1;
}

QByteArray StateHome()
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    // A relative path is to be ignored, as the base-directory rules say; so is one that is not ours.
    if (state.startsWith('/')) {
        struct stat info { };
        // A missing folder is accepted because OpenStateFolder can make it. Any other stat error,
        // or a folder others may write, falls back to the home folder.
        if (::stat(state.constData(), &info) == 0 ? IsPrivate(info) : errno == ENOENT)
            return BytesFromText(QDir::cleanPath(TextFromBytes(state)));
    }
    const QByteArray home = Home();
    return home.isEmpty() ? QByteArray() : home + "/.local/state";
}

QByteArray StateFolder()
{
    const QByteArray base = StateHome();
    return base.isEmpty() ? QByteArray() : base + "/belvane";
}

int OpenStateFolder(bool create, IoResult& failure)
{
    // The environment is read at each call, so one result serves both for opening the base and for
    // naming it in a failure.
    const QByteArray base = StateHome();
    if (base.isEmpty()) {
        failure = IoResult::Failed(ENOENT, QString());
        return -1;
    }
    const int baseFd = TrustedPath::OpenFolder(base, create, failure);
    if (baseFd < 0)
        return -1;
    // The base itself need not be private here; the ownership and mode checks apply to the last
    // folder.
    const int fd = OpenOwnFolder(baseFd, base, "belvane", create, failure);
    ::close(baseFd);
    return fd;
}

}
