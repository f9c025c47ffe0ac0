#include "decoder/row_measure.h"

#include <cstdlib>

namespace band {

namespace {

// A pixel this close to the row's typical colour, in every channel, counts as that colour:
// wide enough for capture noise and rounding, far below the 255 between palette colours.
constexpr int SameColourTolerance = 32;
// A row may have this share of stray pixels and still be one colour.
constexpr double MaxStrayShare = 0.05;

struct ChannelOffsets {
    int r, g, b, bytesPerPixel;
};

ChannelOffsets OffsetsOf(PixelOrder order)
{
    switch (order) {
    case PixelOrder::Bgr:
        return {2, 1, 0, 3};
    case PixelOrder::Rgbx:
        return {0, 1, 2, 4};
    case PixelOrder::Bgrx:
        return {2, 1, 0, 4};
    default:
        return {0, 1, 2, 3};
    }
}

std::uint8_t Median(const int (&histogram)[256], int count)
{
    int seen = 0;
    for (int value = 0; value < 256; ++value) {
        seen += histogram[value];
        if (2 * seen >= count)
            return static_cast<std::uint8_t>(value);
    }
    return 255;
}

bool Close(std::uint8_t a, std::uint8_t b)
{
    return std::abs(a - b) <= SameColourTolerance;
}

}  // namespace

RowMeasure MeasureRow(const PixelRows &picture, int row)
{
    const ChannelOffsets offsets = OffsetsOf(picture.order);
    const std::uint8_t *line = picture.pixels + row * picture.stride;
    auto pixel = [&](int x) {
        const std::uint8_t *p = line + x * offsets.bytesPerPixel;
        return Rgb{p[offsets.r], p[offsets.g], p[offsets.b]};
    };

    int red[256] = {}, green[256] = {}, blue[256] = {};
    for (int x = 0; x < picture.width; ++x) {
        const Rgb colour = pixel(x);
        ++red[colour.r];
        ++green[colour.g];
        ++blue[colour.b];
    }
    const Rgb typical = {Median(red, picture.width), Median(green, picture.width), Median(blue, picture.width)};

    int stray = 0;
    for (int x = 0; x < picture.width; ++x) {
        const Rgb colour = pixel(x);
        if (!Close(colour.r, typical.r) || !Close(colour.g, typical.g) || !Close(colour.b, typical.b))
            ++stray;
    }
    return {typical, stray <= MaxStrayShare * picture.width};
}

}  // namespace band
