// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HeapTrim.h"

// Any C library header tells whether this is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TrimHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
