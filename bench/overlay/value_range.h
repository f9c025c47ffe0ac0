// The least, middle and greatest of a few measurements.
#pragma once

#include <vector>

struct ValueRange {
    double min;
    double median;  // the lower middle one for an even count
    double max;
};

// `values` must not be empty.
ValueRange RangeOf(std::vector<double> values);
