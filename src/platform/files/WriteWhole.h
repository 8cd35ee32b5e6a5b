// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <sys/types.h>

// Writes all the bytes at `offset` of the file, going on after an interrupted or short write: 0, or
// the errno of the write that failed (ENOSPC for one that wrote nothing). A write past the process's
// file-size limit fails with EFBIG instead of ending the program.
int WriteWhole(int fd, const char* data, qsizetype size, off_t offset = 0);
inline int WriteWhole(int fd, const QByteArray& bytes, off_t offset = 0)
{
    return WriteWhole(fd, bytes.constData(), bytes.size(), offset);
}
