/*
 * Gives a band row one 8-bit RGB colour: the palette's own where the row matched an entry,
 * otherwise the measured levels, normalised, taken from Y'CbCr to RGB where needed and rounded to
 * bytes.
 */
#include "reading_colour.h"

#include <algorithm>
#include <cmath>

#include "decoder/levels.h"
#include "decoder/palette.h"

namespace {

struct LumaWeights {
    double red, blue;
};

// Unknown reads as BT.709, the decoder's own first choice for Y'CbCr.
LumaWeights WeightsOf(band::Matrix matrix)
{
    return matrix == band::Matrix::Bt601 ? LumaWeights{0.299, 0.114} : LumaWeights{0.2126, 0.0722};
}

band::Triple ToRgb(const band::Triple &ycbcr, band::Matrix matrix)
{
    const LumaWeights k = WeightsOf(matrix);
    const double y = ycbcr[0], cb = ycbcr[1], cr = ycbcr[2];
    const double red = y + 2 * (1 - k.red) * cr;
    const double blue = y + 2 * (1 - k.blue) * cb;
    // Luma is the weighted sum of the three channels, with weights adding to 1, so green is what
    // remains once red and blue are known; those two must be worked out first.
    const double green = (y - k.red * red - k.blue * blue) / (1 - k.red - k.blue);
    return {red, green, blue};
}

std::uint8_t Byte(double level)
{
    // Clamped before the cast, since the matrix can give levels outside 0 to 1 and 256 would wrap
    // to 0. A level of 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
}

}  // namespace

band::Rgb RowColour(const band::BandReading &reading, const band::RowReading &row)
{
    if (row.paletteIndex >= 0)
        return band::PaletteColour(row.paletteIndex);
    const band::Triple measured = {static_cast<double>(row.measured[0]), static_cast<double>(row.measured[1]),
                                   static_cast<double>(row.measured[2])};
    band::Triple rgb = band::Normalise(measured, reading.model, reading.depth, reading.limitedRange);
    if (reading.model == band::ColourModel::YCbCr)
        rgb = ToRgb(rgb, reading.matrix);
    return {Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2])};
}
