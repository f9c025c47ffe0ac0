/*
 * Sorts its own copy; of four values, the median is the second.
 */
#include "overlay/value_range.h"

#include <algorithm>

ValueRange RangeOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[(values.size() - 1) / 2], values.back()};
}
