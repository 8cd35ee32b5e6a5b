// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hands the heap's free pages back to the system, after a large list or index was freed: glibc keeps
// the pages of freed small blocks, and of blocks it placed in the heap, unless asked.
void TrimHeap();
