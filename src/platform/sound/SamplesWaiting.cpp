// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SamplesWaiting.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

// Wraps a non-blocking eventfd as a wake-up counter: signals add up until one read resets it to
// zero, so several signals before a clear cost the watching loop a single pass.
SamplesWaiting::SamplesWaiting()
    : fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

SamplesWaiting::~SamplesWaiting()
{
    if (fd >= 0)
        ::close(fd);
}

void SamplesWaiting::Signal() const
{
    const std::uint64_t one = 1;
    while (fd >= 0 && ::write(fd, &one, sizeof one) < 0 && errno == EINTR) { }
}

void SamplesWaiting::Clear() const
{
    std::uint64_t count = 0;
    while (fd >= 0 && ::read(fd, &count, sizeof count) < 0 && errno == EINTR) { }
}
