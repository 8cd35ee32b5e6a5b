// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace ProcessAge {
// How long ago the kernel started this process (its fork, not main()), in milliseconds: what a user
// who started it measures. To the kernel's clock tick (10 ms); 0 when the kernel does not say.
std::int64_t Milliseconds();
}
