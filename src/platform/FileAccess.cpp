#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// ENOENT means either the file or a folder on its way is missing; the two read differently.
int Classify(int error, const QByteArray& path)
{
    if (error != ENOENT)
        return error;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    struct stat info { };
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ENOTDIR;
    return ENOENT;
}

int WriteFully(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
}

int PosixFileAccess::ReadAll(const QString& path, QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Classify(errno, name);
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return EACCES;
    }
    QByteArray content;
    if (info.st_size > 0)
        content.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    ::close(fd);
    bytes = std::move(content);
    return 0;
}

int PosixFileAccess::ReplaceWith(const QString& path, const QByteArray& bytes)
{
    // A write past the file-size limit must fail with EFBIG, not end the program.
    static const bool sizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeSignalIgnored;
    QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // Through a symbolic link the file it points to is replaced, as writing in place would; a dangling
    // link is replaced by the file.
    struct stat entry { };
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        if (char* target = ::realpath(name.constData(), nullptr)) {
            name = target;
            std::free(target);
        }
    }
    struct stat existing { };
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return EACCES;
    // A file the user may not write stays as it is, even where the folder would let us replace it.
    if (exists && ::access(name.constData(), W_OK) != 0)
        return errno;

    QByteArray temp = name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Classify(errno, name);
    int error = WriteFully(fd, bytes);
    // The new file keeps the old one's owner where we may set it (as root); failing that it is ours.
    if (error == 0 && exists && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) { }
    if (error == 0 && ::fchmod(fd, exists ? (existing.st_mode & 07777) : DefaultFileMode()) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        return error;
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}
