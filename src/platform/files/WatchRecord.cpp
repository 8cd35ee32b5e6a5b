// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/WatchRecord.h"

#include "model/ByteText.h"
#include "platform/files/PosixFileAccess.h"
#include "platform/files/RecoveryFile.h"
#include "platform/files/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace WatchRecord {

namespace {
    constexpr char kSecondTag[] = "second ";
    constexpr char kFileTag[] = "file ";

    // How long the program's end waits for the last record: a stalled disk must not hold the exit,
    // and a write cut short leaves at worst a stray temporary file, never a broken record.
    constexpr auto kExitWait = std::chrono::seconds(2);

    // One thread for the life of the process, writing the latest record handed to it. Never
    // destroyed: at the end the process ends with it, whatever the disk is doing.
    class BackgroundWriter {
    public:
        BackgroundWriter()
        {
            std::thread([this] { Run(); }).detach();
        }
        BackgroundWriter(const BackgroundWriter&) = delete;
        BackgroundWriter& operator=(const BackgroundWriter&) = delete;

        void Post(const Record& record)
        {
            {
                const std::lock_guard lock(mutex);
                pending = record;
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
                const Record record = *std::exchange(pending, std::nullopt);
                writing = true;
                lock.unlock();
                // Nobody to tell of a failure: it costs the next run its notice, nothing more.
                Write(record);
                lock.lock();
                writing = false;
                idle.notify_all();
            }
        }

        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::optional<Record> pending;
        bool writing = false;
    };

    BackgroundWriter& Writer()
    {
        static auto* writer = new BackgroundWriter;
        return *writer;
    }
}

QString Path()
{
    return RecoveryFile::Folder() + QStringLiteral("/last-watched");
}

QString FileKey(const QString& path)
{
    // As bytes: a name that is not UTF-8 must resolve as the file system has it.
    char* resolved = ::realpath(BytesFromText(path).constData(), nullptr);
    if (!resolved)
        return QFileInfo(path).absoluteFilePath();
    QString key = TextFromBytes(resolved);
    std::free(resolved);
    return key;
}

std::optional<Record> Read()
{
    QByteArray bytes;
    PosixFileAccess files;
    if (!files.ReadAll(Path(), bytes).Ok())
        return std::nullopt;
    // "second N\nfile PATH\n"; the path is every byte up to the last line feed, so it may hold any.
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (!bytes.startsWith(kSecondTag) || lineEnd < 0 || !bytes.endsWith('\n'))
        return std::nullopt;
    bool ok = false;
    const qlonglong second
        = bytes.mid(qsizetype(sizeof kSecondTag - 1), lineEnd - qsizetype(sizeof kSecondTag - 1)).toLongLong(&ok);
    const QByteArray rest = bytes.mid(lineEnd + 1);
    if (!ok || !rest.startsWith(kFileTag))
        return std::nullopt;
    return Record { static_cast<std::time_t>(second),
        TextFromBytes(rest.mid(qsizetype(sizeof kFileTag - 1)).chopped(1)) };
}

int Write(const Record& record)
{
    IoResult failure;
    const int folder = UserFolders::OpenStateFolder(true, failure);
    if (folder < 0)
        return failure.error;
    ::close(folder);
    const QByteArray path = BytesFromText(Path());
    // The replacement keeps the mode of the file it replaces: made private first, whatever the umask.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const int modeError = ::fchmod(fd, 0600) != 0 ? errno : 0;
    ::close(fd);
    if (modeError)
        return modeError;
    const QByteArray bytes = kSecondTag + QByteArray::number(static_cast<qlonglong>(record.second)) + '\n' + kFileTag
        + BytesFromText(record.file) + '\n';
    PosixFileAccess files;
    return files.ReplaceWith(Path(), bytes).error;
}

void WriteInBackground(const Record& record)
{
    Writer().Post(record);
}

void WaitForWrites()
{
    Writer().WaitUntilIdle();
}

}
