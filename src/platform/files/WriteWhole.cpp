// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/WriteWhole.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

// Loops over pwrite with its own offset, so the descriptor's position neither counts nor moves.
int WriteWhole(int fd, const char* data, qsizetype size, off_t offset)
{
    // The static makes this run once; the setting holds for the whole process, not just this
    // write.
    static const bool sizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeSignalIgnored;
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}
