#include "decoder/colour_match.h"

#include <cmath>
#include <limits>

#include "decoder/palette.h"

namespace band {

namespace {

// Video levels put black at 16 and full intensity at 235. Not clamped, so a full-range
// picture read this way lands outside 0-255 and fits worse than read as it is.
double FullRangeLevel(std::uint8_t level, bool limitedRange)
{
    return limitedRange ? (level - 16) * 255.0 / 219.0 : level;
}

double Distance(double r, double g, double b, const Rgb &colour)
{
    return std::hypot(r - colour.r, g - colour.g, b - colour.b);
}

}  // namespace

PaletteMatch MatchPalette(const Rgb &measured, bool limitedRange)
{
    const double r = FullRangeLevel(measured.r, limitedRange);
    const double g = FullRangeLevel(measured.g, limitedRange);
    const double b = FullRangeLevel(measured.b, limitedRange);

    int nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    double runnerUpDistance = nearestDistance;
    for (int index = 0; index < PaletteSize; ++index) {
        const double distance = Distance(r, g, b, PaletteColour(index));
        if (distance < nearestDistance) {
            runnerUpDistance = nearestDistance;
            nearestDistance = distance;
            nearest = index;
        } else if (distance < runnerUpDistance) {
            runnerUpDistance = distance;
        }
    }
    return {nearest, nearestDistance, 1.0 - nearestDistance / runnerUpDistance};
}

}  // namespace band
