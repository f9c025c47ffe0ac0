// Order statistics of timed calls.
#pragma once

#include <vector>

struct Spread {
    double median;
    double p10;
    double p90;
};

// Nearest-rank percentiles; `samples` must not be empty.
Spread SpreadOf(std::vector<double> samples);
