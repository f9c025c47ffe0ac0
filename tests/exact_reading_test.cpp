// Reading a lossless band pixel for pixel: what the surface and screen tests rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "band_decoder.h"
#include "band_facts.h"
#include "exact_reading.h"

namespace {

using band::Code;

// One row more than the band, so the tests also show that reading stops at the band's last row.
constexpr int Width = 8, Height = band::BandRows + 1;

// BGRX rows: `code` over the band's rows, grey beneath.
std::vector<std::uint8_t> BandPixels(Code code)
{
    // The fill makes the extra row grey and stays in the fourth byte of each band pixel, which the
    // loop below leaves alone.
    std::vector<std::uint8_t> pixels(Width * Height * 4, 0x80);
    for (int y = 0; y < band::BandRows; ++y)
        for (int x = 0; x < Width; ++x) {
            const band::Rgb rgb = band::CodePaletteRows(code)[y].rgb;
            std::uint8_t *p = &pixels[(y * Width + x) * 4];
            p[0] = rgb.b, p[1] = rgb.g, p[2] = rgb.r;
        }
    return pixels;
}

// `rows` may be less than the buffer holds, which presents a cut-off picture without copying; rows
// are packed at Width * 4 bytes.
band::BandReading Read(const std::vector<std::uint8_t> &pixels, int rows, int tolerance)
{
    return band::ReadBandExactly({pixels.data(), Width, rows, Width * 4, band::PixelOrder::Bgrx}, tolerance);
}

TEST(ExactReading, ReadsEveryCodeAndEachRowsColour)
{
    for (Code code : band::AllCodes) {
        const band::BandReading reading = Read(BandPixels(code), Height, 0);
        EXPECT_EQ(reading.code, code) << band::CodeName(code);
        // Guards the indexing below, and proves the grey row was not read as a seventeenth.
        ASSERT_EQ(reading.rows.size(), static_cast<std::size_t>(band::BandRows));
        for (int row = 0; row < band::BandRows; ++row) {
            EXPECT_EQ(reading.rows[row].paletteIndex, band::CodePaletteRows(code)[row].index) << "row " << row;
            EXPECT_STREQ(reading.rows[row].colourName, band::CodePaletteRows(code)[row].name) << "row " << row;
            EXPECT_TRUE(reading.rows[row].uniform) << "row " << row;
        }
    }
}

TEST(ExactReading, OnePixelOffSpoilsItsRowUnlessWithinTolerance)
{
    // The first two cases change the outermost pixels of the band, so a scan that missed an edge
    // column or row would fail. The last two sit on either side of the tolerance limit.
    const struct {
        const char *name;
        int row, x, steps, tolerance;  // steps: how far one green sample moves from its colour
        Code expected;
    } cases[] = {
        {"first pixel of row 0, one step, exact", 0, 0, 1, 0, Code::None},
        {"last pixel of row 15, one step, exact", 15, Width - 1, 1, 0, Code::None},
        {"row 14, eight steps, tolerance 8", 14, 3, 8, 8, Code::Start},
        {"row 14, nine steps, tolerance 8", 14, 3, 9, 8, Code::None},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> pixels = BandPixels(Code::Start);
        // Green is the second byte of a BGRX pixel: row 15, x 7 gives (15 * 8 + 7) * 4 + 1 = 509.
        std::uint8_t &green = pixels[(c.row * Width + c.x) * 4 + 1];
        // The sample moves inward from its end of the range so that the byte cannot wrap: nine
        // steps turn 0 into 9, or 255 into 246, both just outside tolerance 8.
        green = static_cast<std::uint8_t>(green == 0 ? c.steps : 255 - c.steps);
        const band::BandReading reading = Read(pixels, Height, c.tolerance);
        EXPECT_EQ(reading.code, c.expected) << c.name;
        if (c.expected == Code::None) {
            EXPECT_EQ(reading.rows[c.row].paletteIndex, -1) << c.name;
        }
    }
}

TEST(ExactReading, FewerThanSixteenRowsSpellNoCode)
{
    // The pixels of row 15 are still in the buffer; only the count passed leaves them out. The 15
    // rows given are still reported, though they spell no code.
    const band::BandReading reading = Read(BandPixels(Code::Stop), 15, 0);
    EXPECT_EQ(reading.code, Code::None);
    EXPECT_EQ(reading.rows.size(), 15u);
}

}  // namespace
