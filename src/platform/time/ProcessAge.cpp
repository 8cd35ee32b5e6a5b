// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/ProcessAge.h"

#include "platform/time/SystemClock.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace ProcessAge {

std::int64_t Milliseconds()
{
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer - 1);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0)
        return 0;
    const QByteArray stat(buffer, got);
    // The command's name, in parentheses, may hold spaces and parentheses of its own.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return 0;
    // Counted from the state, the third field: the start time is the 22nd.
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    constexpr qsizetype kStartTime = 22 - 3;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (fields.size() <= kStartTime || ticksPerSecond <= 0)
        return 0;
    bool ok = false;
    const qulonglong startTicks = fields[kStartTime].toULongLong(&ok);
    if (!ok)
        return 0;
    const std::int64_t nowMs = SystemClock().BootTimeMs();
    const auto startMs = static_cast<std::int64_t>(startTicks * 1000 / static_cast<qulonglong>(ticksPerSecond));
    return std::max<std::int64_t>(nowMs - startMs, 0);
}

}
