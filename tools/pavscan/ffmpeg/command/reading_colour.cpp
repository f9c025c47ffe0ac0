/*
 * Picks the display colour of a row, converting the measured values when no palette entry applies.
 */
#include "reading_colour.h"

#include <algorithm>
#include <cmath>

#include "band_facts.h"
#include "levels.h"

namespace {

std::uint8_t Byte(double level)
{
    // Clamped first, since measured levels can fall outside 0 to 1 and would wrap in a byte; 0.5
    // becomes 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
}

}  // namespace

band::Rgb RowColour(const band::BandReading &reading, const band::RowReading &row)
{
    // A negative index means that no palette colour matched.
    if (row.paletteIndex >= 0)
        return band::Palette[row.paletteIndex].rgb;
    const band::Triple measured = {static_cast<double>(row.measured[0]), static_cast<double>(row.measured[1]),
                                   static_cast<double>(row.measured[2])};
    // Levels are normalised before the matrix is applied; an RGB reading needs no matrix.
    band::Triple rgb = band::Normalise(measured, reading.model, reading.depth, band::LevelsOf(reading));
    if (reading.model == band::ColourModel::YCbCr)
        rgb = band::YCbCrToRgb(rgb, reading.matrix);
    return {Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2])};
}
