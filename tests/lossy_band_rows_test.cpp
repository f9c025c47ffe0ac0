// The band's rows as x264 left them in recordings of pavhost's scenario: real codes at
// their weakest, which every allowance of the colour match must keep reading. Rows a
// wrong band leaves come within these figures, and tightening the match against them
// loses these first.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "band_decoder.h"

namespace {

using band::Code;

constexpr int Width = 64;

// One decoded frame's top 16 rows, 4:2:0 at 8 bits: each row's luma and each row pair's
// chroma, as the median across the width.
struct DecodedRows {
    const char *made;  // the encode the frame came from
    Code code;
    std::array<std::uint8_t, 16> luma;
    std::array<std::uint8_t, 8> cb, cr;
};

// Each the frame of its code whose weakest row matched least clearly, over x264's presets
// medium and veryfast at crf 18 to 28 and recordings of 320x180 to 1280x720.
const std::vector<DecodedRows> &WeakestRealCodes()
{
    // clang-format off
    static const std::vector<DecodedRows> rows = {
        {"320x180, crf 28: rows 3 and 7 at margin 0.54", Code::Stop,
         {86, 20, 107, 41, 70, 37, 81, 48, 127, 30, 206, 38, 214, 11, 34, 37},
         {110, 110, 110, 110, 87, 63, 86, 133}, {193, 187, 176, 171, 86, 144, 132, 119}},
        {"640x360, crf 26: row 13 at margin 0.59", Code::Interlace,
         {80, 17, 71, 8, 86, 23, 77, 14, 156, 13, 211, 12, 209, 36, 72, 11},
         {108, 108, 108, 108, 88, 66, 86, 128}, {194, 189, 179, 174, 83, 134, 154, 173}},
        {"320x180, crf 28: row 13 at margin 0.64", Code::Start,
         {98, 31, 89, 21, 91, 23, 81, 13, 139, 25, 219, 41, 217, 39, 137, 23},
         {110, 110, 110, 110, 81, 68, 80, 104}, {195, 189, 177, 172, 84, 138, 138, 84}},
        // Row 12 as bright as a yellow row half way to white would be left.
        {"640x360, crf 23: row 12 at Y' 217", Code::Start,
         {81, 16, 81, 16, 79, 14, 79, 14, 139, 17, 212, 9, 217, 14, 144, 22},
         {109, 109, 109, 109, 88, 66, 74, 104}, {200, 180, 180, 160, 79, 143, 127, 87}},
        // Rows 12 and 13's chroma at its weakest: black rows 14 and 15 pull it to grey.
        {"640x360, veryfast crf 23: the pair 12/13 at Cb 92", Code::Stop,
         {76, 18, 81, 22, 74, 16, 79, 20, 142, 17, 206, 25, 202, 14, 14, 22},
         {106, 106, 106, 106, 82, 68, 92, 130}, {192, 176, 184, 168, 89, 135, 135, 129}},
    };
    // clang-format on
    return rows;
}

struct Planes {
    std::vector<std::uint8_t> luma, cb, cr;
};

Planes PlanesOf(const DecodedRows &rows)
{
    Planes planes;
    for (std::uint8_t level : rows.luma)
        planes.luma.insert(planes.luma.end(), Width, level);
    for (int pair = 0; pair < 8; ++pair) {
        planes.cb.insert(planes.cb.end(), Width / 2, rows.cb[pair]);
        planes.cr.insert(planes.cr.end(), Width / 2, rows.cr[pair]);
    }
    return planes;
}

// Untagged, as the recordings were.
band::BandReading Read(const Planes &planes)
{
    const band::Picture picture{band::ColourModel::YCbCr,
                                {{planes.luma.data(), Width, 1, 1, 0},
                                 {planes.cb.data(), Width / 2, 1, 1, 0},
                                 {planes.cr.data(), Width / 2, 1, 1, 0}},
                                Width,
                                16,
                                8,
                                1,
                                1,
                                band::Matrix::Unknown,
                                band::Range::Unknown};
    return band::ReadBand(picture);
}

std::string RowsRead(const band::BandReading &reading)
{
    std::string text;
    for (std::size_t row = 0; row < reading.rows.size(); ++row)
        text += " " + std::to_string(row) + ":" + reading.rows[row].colourName + "/" +
            std::to_string(reading.rows[row].margin).substr(0, 4);
    return text;
}

TEST(LossyBandRows, RealCodesAtTheirWeakestThroughX264StillRead)
{
    for (const DecodedRows &rows : WeakestRealCodes()) {
        const band::BandReading reading = Read(PlanesOf(rows));
        EXPECT_EQ(reading.code, rows.code)
            << rows.made << " read as " << band::CodeName(reading.code) << ":" << RowsRead(reading);
    }
}

}  // namespace
