#include "band_detector/band_frames.h"

#include <array>
#include <cmath>

#include "decoder/code_oracle.h"

namespace {

constexpr int Rows = 16;

struct Colour {
    double r, g, b;
};

// The start code's rows, each colour from 0 to 1.
const std::array<Colour, Rows> StartRows = [] {
    std::array<Colour, Rows> rows{};
    for (int row = 0; row < Rows; ++row) {
        const band::Rgb rgb = oracle::CodeRows(band::Code::Start)[row].rgb;
        rows[row] = {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
    }
    return rows;
}();

std::uint8_t Level(double value)
{
    return static_cast<std::uint8_t>(std::lround(value));
}

struct YCbCr {
    double y, cb, cr;
};

YCbCr Bt709(const Colour &c)
{
    constexpr double kr = 0.2126, kb = 0.0722;
    const double y = kr * c.r + (1 - kr - kb) * c.g + kb * c.b;
    return {16 + 219 * y, 128 + 224 * (c.b - y) / (2 * (1 - kb)), 128 + 224 * (c.r - y) / (2 * (1 - kr))};
}

band::Samples Plane(const std::uint8_t *top, std::ptrdiff_t stride, int step)
{
    return {top, stride, step, 1, 0};
}

}  // namespace

BandFrame Yuv420Band(int width, band::Matrix matrix, band::Range range)
{
    const int chromaWidth = width / 2, chromaRows = Rows / 2;
    BandFrame frame;
    frame.bytes.resize(static_cast<std::size_t>(width) * Rows + 2 * chromaWidth * chromaRows);
    std::uint8_t *luma = frame.bytes.data(), *cb = luma + width * Rows, *cr = cb + chromaWidth * chromaRows;
    for (int row = 0; row < Rows; ++row)
        for (int x = 0; x < width; ++x)
            luma[row * width + x] = Level(Bt709(StartRows[row]).y);
    for (int pair = 0; pair < chromaRows; ++pair) {
        const YCbCr top = Bt709(StartRows[2 * pair]), bottom = Bt709(StartRows[2 * pair + 1]);
        for (int x = 0; x < chromaWidth; ++x) {
            cb[pair * chromaWidth + x] = Level((top.cb + bottom.cb) / 2);
            cr[pair * chromaWidth + x] = Level((top.cr + bottom.cr) / 2);
        }
    }
    frame.picture = {band::ColourModel::YCbCr,
                     {Plane(luma, width, 1), Plane(cb, chromaWidth, 1), Plane(cr, chromaWidth, 1)},
                     width, Rows, 8, 1, 1, matrix, range};
    return frame;
}

BandFrame BgrxBand(int width)
{
    BandFrame frame;
    frame.bytes.resize(static_cast<std::size_t>(width) * Rows * 4);
    for (int row = 0; row < Rows; ++row)
        for (int x = 0; x < width; ++x) {
            std::uint8_t *pixel = &frame.bytes[(static_cast<std::size_t>(row) * width + x) * 4];
            const Colour &c = StartRows[row];
            pixel[0] = Level(c.b * 255), pixel[1] = Level(c.g * 255), pixel[2] = Level(c.r * 255), pixel[3] = 0;
        }
    frame.picture = band::PictureOf({frame.bytes.data(), width, Rows, width * 4, band::PixelOrder::Bgrx});
    return frame;
}
