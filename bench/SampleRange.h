// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <vector>

// The median and the extremes of a benchmark's samples.
struct Range {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Range Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return { samples[samples.size() / 2], samples.front(), samples.back() };
}
