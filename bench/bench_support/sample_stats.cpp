/*
 * Sorts its own copy of the samples and picks percentiles by nearest rank; needs at least one
 * sample.
 */
#include "sample_stats.h"

#include <algorithm>
#include <cmath>

namespace {

double Percentile(const std::vector<double> &sorted, double fraction)
{
    // For 21 samples, 0.1 gives rank 2.
    const auto rank = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(sorted.size() - 1)));
    return sorted[rank];
}

}  // namespace

Spread SpreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {Percentile(samples, 0.5), Percentile(samples, 0.1), Percentile(samples, 0.9)};
}
