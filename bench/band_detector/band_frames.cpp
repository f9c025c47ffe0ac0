/*
 * Draws the start code's band in memory as raw samples. MakeBand asks DrawnRow for one colour per
 * picture row, then PackedRgb or PlanarYCbCr repeats that colour across the width, adds noise and
 * describes the bytes in a band::Picture. Colours stay doubles from 0 to 1 through the blending
 * and become levels only when samples are made. Noise is passed by value and starts from a fixed
 * seed, so equal arguments give equal bytes.
 */
#include "band_detector/band_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "band_facts.h"

namespace {

constexpr int Rows = band::BandRows;

struct Colour {
    double r, g, b;
};

// The start code's rows, each colour from 0 to 1.
const std::array<Colour, Rows> StartRows = [] {
    std::array<Colour, Rows> rows{};
    for (int row = 0; row < Rows; ++row) {
        const band::Rgb rgb = band::CodePaletteRows(band::Code::Start)[row].rgb;
        rows[row] = {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
    }
    return rows;
}();

Colour CodeRow(int row)
{
    return row < 0 ? StartRows[0] : row < Rows ? StartRows[row] : Colour{0, 0, 0};
}

// Picture row `row` with each code row `pitch` rows tall: the two code rows about its
// centre mixed linearly, as a bilinear scaler enlarges, or, below one row a code row, each
// code row by its share of the picture row, as area averaging shrinks; the first row
// repeated above the band and black below it. At pitch 1 each row is its code row exactly.
Colour DrawnRow(int row, double pitch)
{
    if (pitch < 1) {
        Colour mixed{0, 0, 0};
        // Runs from the code row holding this row's top edge to the one reaching its bottom edge.
        // At pitch 0.94, row 1 spans 1 to 2: code row 1 ends at 1.88 and gives 0.88, code row 2
        // the other 0.12. The shares add up to 1, so nothing is divided afterwards.
        for (int k = static_cast<int>(std::floor(row / pitch)); k * pitch < row + 1; ++k) {
            const double share = std::min((k + 1) * pitch, row + 1.0) - std::max(k * pitch, static_cast<double>(row));
            mixed = {mixed.r + share * CodeRow(k).r, mixed.g + share * CodeRow(k).g, mixed.b + share * CodeRow(k).b};
        }
        return mixed;
    }
    // Measured between row centres. At pitch 2, row 1 gives 1.5 / 2 - 0.5 = 0.25: three quarters
    // of code row 0, one quarter of code row 1. Row 0 gives -0.25, which floor takes to -1; a
    // plain cast would give 0 and a negative share.
    const double source = (row + 0.5) / pitch - 0.5;
    const int above = static_cast<int>(std::floor(source));
    const double share = source - above;
    const Colour a = CodeRow(above), b = CodeRow(above + 1);
    return {a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share};
}

// Sample values off by up to `noise` levels, the same sequence for every frame made.
class Noise {
public:
    explicit Noise(int noise) : noise_(noise) {}

    long operator()(double value, long highest)
    {
        // With noise 4 the remainder runs from 0 to 8 and the offset from -4 to 4. The cast to a
        // signed long comes before the subtraction, as the generator's type is unsigned.
        const long offset = noise_ > 0 ? static_cast<long>(random_() % (2 * noise_ + 1)) - noise_ : 0;
        return std::clamp(std::lround(value) + offset, 0L, highest);
    }

private:
    int noise_;
    std::minstd_rand random_{1};
};

struct YCbCr {
    double y, cb, cr;
};

// Takes a colour from 0 to 1 and gives unrounded 8-bit levels, luma 16 to 235 and chroma 16 to
// 240. Pure red has y = 0.2126, so luma is about 62.6, cb about 102.3 and cr 240.
YCbCr Bt709(const Colour &c)
{
    constexpr double kr = 0.2126, kb = 0.0722;
    const double y = kr * c.r + (1 - kr - kb) * c.g + kb * c.b;
    return {16 + 219 * y, 128 + 224 * (c.b - y) / (2 * (1 - kb)), 128 + 224 * (c.r - y) / (2 * (1 - kr))};
}

BandFrame PackedRgb(const std::vector<Colour> &rows, int width, BandLayout layout, Noise noise)
{
    const bool bgrx = layout == BandLayout::Bgrx;
    const int bytesPerPixel = bgrx ? 4 : 3;
    BandFrame frame;
    frame.bytes.resize(rows.size() * width * bytesPerPixel);
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int x = 0; x < width; ++x) {
            std::uint8_t *pixel = &frame.bytes[(row * width + x) * bytesPerPixel];
            const Colour &c = rows[row];
            const auto r = static_cast<std::uint8_t>(noise(c.r * 255, 255)),
                       g = static_cast<std::uint8_t>(noise(c.g * 255, 255)),
                       b = static_cast<std::uint8_t>(noise(c.b * 255, 255));
            pixel[0] = bgrx ? b : r, pixel[1] = g, pixel[2] = bgrx ? r : b;
            if (bgrx)
                pixel[3] = 0;
        }
    // Filled in after the resize, as the picture keeps the buffer's address. Returning the frame
    // moves or elides it, which leaves that buffer where it is.
    frame.picture = band::PictureOf({frame.bytes.data(), width, static_cast<int>(rows.size()), width * bytesPerPixel,
                                     bgrx ? band::PixelOrder::Bgrx : band::PixelOrder::Rgb});
    return frame;
}

BandFrame PlanarYCbCr(const std::vector<Colour> &rows, int width, BandLayout layout, band::Matrix matrix,
                      band::Range range, Noise noise)
{
    const bool tenBit = layout == BandLayout::Yuv422p10, interleaved = layout == BandLayout::Nv12;
    const int shiftY = tenBit ? 0 : 1, bytes = tenBit ? 2 : 1, scale = tenBit ? 4 : 1;
    const int rowCount = static_cast<int>(rows.size()), chromaWidth = width / 2;
    // Rounded up for 4:2:0, so an odd last row still has chroma: 27 rows make 14 chroma rows.
    const int chromaRows = (rowCount + shiftY) >> shiftY;
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * rowCount * bytes;
    const std::size_t chromaPlane = static_cast<std::size_t>(chromaWidth) * chromaRows * bytes;
    BandFrame frame;
    frame.bytes.resize(lumaBytes + 2 * chromaPlane);
    // Writes one sample at byte offset `at`. Noise is added in 8-bit levels before scaling, so
    // ten-bit samples are multiples of 4 (235 becomes 940), stored low byte first.
    auto put = [&](std::size_t at, double value) {
        const long level = noise(value, 255) * scale;
        frame.bytes[at] = static_cast<std::uint8_t>(level & 255);
        if (tenBit)
            frame.bytes[at + 1] = static_cast<std::uint8_t>(level >> 8);
    };
    for (int row = 0; row < rowCount; ++row)
        for (int x = 0; x < width; ++x)
            put((static_cast<std::size_t>(row) * width + x) * bytes, Bt709(rows[row]).y);
    for (int chromaRow = 0; chromaRow < chromaRows; ++chromaRow) {
        // An odd last row is averaged with itself, as is every row in 4:2:2, where top and bottom
        // are the same.
        const int top = chromaRow << shiftY, bottom = std::min(rowCount - 1, top + shiftY);
        const YCbCr a = Bt709(rows[top]), b = Bt709(rows[bottom]);
        const double cb = (a.cb + b.cb) / 2, cr = (a.cr + b.cr) / 2;
        for (int x = 0; x < chromaWidth; ++x) {
            const std::size_t sample = static_cast<std::size_t>(chromaRow) * chromaWidth + x;
            // NV12 keeps each pair side by side, the planar layouts all of cb before cr: sample 3
            // lands 6 and 7 bytes past the luma in NV12, 3 and chromaPlane + 3 in yuv420p.
            put(lumaBytes + (interleaved ? 2 * sample : sample) * bytes, cb);
            put(interleaved ? lumaBytes + (2 * sample + 1) * bytes : lumaBytes + chromaPlane + sample * bytes, cr);
        }
    }
    std::uint8_t *luma = frame.bytes.data(), *chroma = luma + lumaBytes;
    const std::ptrdiff_t chromaStride = static_cast<std::ptrdiff_t>(chromaWidth) * bytes * (interleaved ? 2 : 1);
    const int chromaStep = bytes * (interleaved ? 2 : 1);
    frame.picture = {band::ColourModel::YCbCr,
                     {{luma, static_cast<std::ptrdiff_t>(width) * bytes, bytes, bytes, 0},
                      {chroma, chromaStride, chromaStep, bytes, 0},
                      {interleaved ? chroma + bytes : chroma + chromaPlane, chromaStride, chromaStep, bytes, 0}},
                     width,
                     rowCount,
                     tenBit ? 10 : 8,
                     1,
                     shiftY,
                     matrix,
                     range};
    return frame;
}

}  // namespace

// Pitch 1.5 gives 18 * 1.5 * 1.1 = 29.7, rounded up to 30, plus 8: 38 rows. MakeBand draws exactly
// this many.
int RowsCompared(double pitch)
{
    return pitch == 1 ? Rows : static_cast<int>(std::ceil((Rows + 2) * pitch * 1.1)) + 8;
}

const char *LayoutName(BandLayout layout)
{
    switch (layout) {
    case BandLayout::Bgrx:
        return "bgrx";
    case BandLayout::Rgb24:
        return "rgb24";
    case BandLayout::Yuv420p:
        return "yuv420p";
    case BandLayout::Nv12:
        return "nv12";
    default:
        return "yuv422p10";
    }
}

BandFrame MakeBand(BandLayout layout, int width, double pitch, band::Matrix matrix, band::Range range, int noise)
{
    std::vector<Colour> rows(static_cast<std::size_t>(RowsCompared(pitch)));
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = DrawnRow(static_cast<int>(row), pitch);
    if (layout == BandLayout::Bgrx || layout == BandLayout::Rgb24)
        return PackedRgb(rows, width, layout, Noise(noise));
    return PlanarYCbCr(rows, width, layout, matrix, range, Noise(noise));
}
