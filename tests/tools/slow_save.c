// SPDX-License-Identifier: GPL-3.0-or-later
// Test-only, preloaded into the program (LD_PRELOAD): the disk under a save is slow. Writes to a
// save's temporary file (".belvane-XXXXXX") in the folder BELVANE_SLOW_FOLDER go at
// BELVANE_SLOW_WRITE_KBPS KiB/s, a tenth of a second's worth a call; its fsync takes
// BELVANE_SLOW_FSYNC_MS. Every other file is untouched.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int IsSaveTemporary(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    const char* folder = getenv("BELVANE_SLOW_FOLDER");
    const size_t folderLength = folder ? strlen(folder) : 0;
    return folderLength > 0 && strncmp(path, folder, folderLength) == 0
        && strncmp(path + folderLength, "/.belvane-", 10) == 0;
}

static long Setting(const char* name)
{
    const char* value = getenv(name);
    return value ? atol(value) : 0;
}

static void Pause(long ms)
{
    struct timespec left = { ms / 1000, (ms % 1000) * 1000000L };
    while (nanosleep(&left, &left) != 0) { }
}

// How much of a write goes through now, after the pause it costs.
static size_t Slowed(int fd, size_t size)
{
    const long kbps = Setting("BELVANE_SLOW_WRITE_KBPS");
    if (kbps <= 0 || !IsSaveTemporary(fd))
        return size;
    const size_t tenth = (size_t)kbps * 1024 / 10;
    Pause(100);
    return size < tenth ? size : tenth;
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    return real(fd, data, Slowed(fd, size), offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    return pwrite(fd, data, size, offset);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (IsSaveTemporary(fd))
        Pause(Setting("BELVANE_SLOW_FSYNC_MS"));
    return real(fd);
}
