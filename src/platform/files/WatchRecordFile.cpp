// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/WatchRecordFile.h"

#include "model/ByteText.h"
#include "platform/Logging.h"
#include "platform/files/Descriptor.h"
#include "platform/files/UserFolders.h"
#include "platform/files/WriteWhole.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {
// A record is a line a file for a few dozen files; anything larger is not one.
constexpr off_t kMaxRecordBytes = 1 << 20;
// How long the program's end waits for the last record: a stalled disk must not hold the exit, and a
// write cut short leaves at worst a stray temporary file, never a broken record.
constexpr auto kExitWait = std::chrono::seconds(2);
// A state folder that stays unwritable fails every minute: logged once, until a write succeeds again.
std::atomic<bool> lastWriteFailed { false };

QString InStateFolder(const char* name)
{
    return TextFromBytes(UserFolders::StateFolder() + '/' + name);
}

// The old record goes, so that it cannot tell alarms as missed that this run watched: unlinked, or,
// where the folder may not be changed, emptied (an empty record tells nothing). 0 or the errno.
int RemoveRecord(int folder)
{
    if (::unlinkat(folder, WatchRecordFile::kName, 0) == 0 || errno == ENOENT)
        return 0;
    const int unlinkError = errno;
    const Descriptor fd(
        ::openat(folder, WatchRecordFile::kName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd.Get(), 0) != 0)
        return unlinkError;
    return 0;
}

IoResult WriteInFolder(int folder, const QByteArray& bytes)
{
    // A fresh name, made here and now (O_EXCL): nothing planted under it is followed or written.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = "." + QByteArray(WatchRecordFile::kName) + '-'
            + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return IoResult::Failed(errno, InStateFolder(temporary.constData()));
    // Private whatever the umask, before a byte is written.
    int error = ::fchmod(fd, 0600) != 0 ? errno : WriteWhole(fd, bytes);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    // A link at the record's name is replaced, never followed.
    if (!error && ::renameat(folder, temporary.constData(), folder, WatchRecordFile::kName) != 0)
        error = errno;
    if (error) {
        ::unlinkat(folder, temporary.constData(), 0);
        return IoResult::Failed(error, InStateFolder(WatchRecordFile::kName));
    }
    return IoResult::Done();
}

// One thread for the life of the process, writing the latest record handed to it. Never destroyed:
// at the end the process ends with it, whatever the disk is doing.
class BackgroundWriter {
public:
    BackgroundWriter()
    {
        std::thread([this] { Run(); }).detach();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Post(const QByteArray& bytes)
    {
        {
            const std::lock_guard lock(mutex);
            pending = bytes;
        }
        wake.notify_all();
    }
    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex);
        idle.wait_for(lock, kExitWait, [this] { return !pending && !writing; });
    }

private:
    [[noreturn]] void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending.has_value(); });
            const QByteArray bytes = *std::exchange(pending, std::nullopt);
            writing = true;
            lock.unlock();
            WatchRecordFile::WriteNow(bytes);
            lock.lock();
            writing = false;
            idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<QByteArray> pending;
    bool writing = false;
};

BackgroundWriter& Writer()
{
    static auto* writer = new BackgroundWriter;
    return *writer;
}
}

QByteArray WatchRecordFile::Read()
{
    // Only from a folder that is ours and private, and never through a link.
    IoResult failure;
    const Descriptor folder(UserFolders::OpenStateFolder(false, failure));
    if (folder.Get() < 0)
        return {};
    const Descriptor fd(::openat(folder.Get(), kName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || info.st_size > kMaxRecordBytes)
        return {};
    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

IoResult WatchRecordFile::WriteNow(const QByteArray& bytes)
{
    IoResult failure;
    const Descriptor folder(UserFolders::OpenStateFolder(true, failure));
    if (folder.Get() < 0) {
        // Told of as the state folder, whichever folder on the way failed.
        IoResult failed = IoResult::Failed(failure.error, TextFromBytes(UserFolders::StateFolder()));
        if (!lastWriteFailed.exchange(true))
            qCWarning(lcFiles).noquote() << "The last-watched record was not written:"
                                         << OneLineBytes(FileErrorMessage(failed));
        return failed;
    }
    IoResult written = WriteInFolder(folder.Get(), bytes);
    if (written.Ok()) {
        if (lastWriteFailed.exchange(false))
            qCInfo(lcFiles) << "The last-watched record is written again";
        return written;
    }
    const int removeError = RemoveRecord(folder.Get());
    const QString removed = removeError == 0 ? QStringLiteral("the old one was removed")
                                             : QStringLiteral("the old one could not be removed (%1)")
                                                   .arg(QString::fromLocal8Bit(std::strerror(removeError)));
    if (!lastWriteFailed.exchange(true))
        qCWarning(lcFiles).noquote() << QStringLiteral("The last-watched record was not written, and %1:").arg(removed)
                                     << OneLineBytes(FileErrorMessage(written));
    return written;
}

void WatchRecordFile::Write(const QByteArray& bytes)
{
    Writer().Post(bytes);
}

void WatchRecordFile::WaitForWrites()
{
    Writer().WaitUntilIdle();
}

RecordedFile WatchRecordFile::Identify(const QString& path)
{
    RecordedFile identity;
    // As bytes: a name that is not UTF-8 must resolve as the file system has it.
    if (char* resolved = ::realpath(BytesFromText(path).constData(), nullptr)) {
        identity.path = resolved;
        std::free(resolved);
    } else {
        identity.path = BytesFromText(QFileInfo(path).absoluteFilePath());
    }
    struct stat info { };
    if (::stat(identity.path.constData(), &info) == 0) {
        identity.device = static_cast<std::uint64_t>(info.st_dev);
        identity.inode = static_cast<std::uint64_t>(info.st_ino);
        // Compared only: any time a file system can hold fits, clamped.
        const std::int64_t seconds = std::clamp<std::int64_t>(info.st_mtim.tv_sec, -9'000'000'000, 9'000'000'000);
        identity.modifiedNs = seconds * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    return identity;
}

QByteArray WatchRecordFile::BootId()
{
    static const QByteArray id = [] {
        const Descriptor fd(::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        char buffer[64] {};
        const ssize_t got = fd.Get() < 0 ? -1 : ::read(fd.Get(), buffer, sizeof buffer - 1);
        return got > 0 ? QByteArray(buffer, got).trimmed() : QByteArray();
    }();
    return id;
}
