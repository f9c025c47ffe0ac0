/*
 * Matches each band row of an uncompressed picture against the palette, then hands the row
 * readings to CodeSpelled for the code. PictureOf turns the caller's pixel layout into three
 * channel views first, so the row comparison works on red, green and blue whatever the layout.
 */
#include "exact_reading.h"

#include <algorithm>
#include <cstdlib>

#include "band_facts.h"
#include "palette.h"

namespace band {

namespace {

using Pixel = std::array<int, 3>;

Pixel PixelAt(const Picture &picture, int x, int row)
{
    Pixel pixel{};
    for (int c = 0; c < 3; ++c) {
        const Samples &s = picture.components[c];
        pixel[c] = s.top[row * s.stride + static_cast<std::ptrdiff_t>(x) * s.step];
    }
    return pixel;
}

// The limit is inclusive: at tolerance 8 a sample of 247 still counts as 255, and 246 does not.
bool Near(const Pixel &pixel, const Rgb &colour, int tolerance)
{
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
        std::abs(pixel[2] - colour.b) <= tolerance;
}

RowReading ReadRow(const Picture &picture, int row, int tolerance)
{
    const Pixel first = PixelAt(picture, 0, row);
    // The first palette entry that fits wins, so palette order decides if a wide tolerance lets
    // two fit.
    for (const PaletteEntry &colour : Palette) {
        bool whole = true;
        for (int x = 0; x < picture.width && whole; ++x)
            whole = Near(PixelAt(picture, x, row), colour.rgb, tolerance);
        if (whole)
            return {first, colour.index, colour.name, 1, true};
    }
    return {first, -1, PaletteName(-1), 0, false};
}

}  // namespace

BandReading ReadBandExactly(const PixelRows &rows, int tolerance)
{
    // Null pixels or no width leave this result as it is: no code and no rows.
    BandReading reading{Code::None, {}, ColourModel::Rgb, 8, false, Matrix::Unknown, false};
    if (rows.pixels == nullptr || rows.width <= 0)
        return reading;
    const Picture picture = PictureOf(rows);
    for (int row = 0; row < std::min(rows.rows, BandRows); ++row)
        reading.rows.push_back(ReadRow(picture, row, tolerance));
    reading.code = CodeSpelled(reading.rows);
    return reading;
}

}  // namespace band
