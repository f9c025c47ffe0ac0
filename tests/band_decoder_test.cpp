// The band decoder on synthetic pictures: every code through the colour changes of real
// display paths, and the pictures that must not read as a code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "band_decoder.h"
#include "band_facts.h"
#include "band_row_lists.h"
#include "rgb_picture.h"

namespace {

using band::Code;
using band::PixelOrder;
using band::Rgb;

// Each check starts from a 64 by 24 picture built in memory, either a plain scene or one with a
// code's rows painted over it, and may then distort it in place with one of the colour changes
// listed in DisplayPaths. Read turns the picture into raw bytes in a chosen pixel order and row
// direction and hands them to band::ReadBand, so the decoder meets memory laid out as a caller
// would supply it. The tests compare the returned code, range flag and row readings with the
// tables that describe the codes. The helpers share no changing state, and the one random source
// is seeded anew on each use, so a failure repeats.
constexpr int Width = 64, Height = 24;

using band::AllCodes;
using band::Black;
using band::Blue;
using band::CodePaletteRows;
using band::Green;
using band::White;

RgbPicture Gradient()
{
    RgbPicture picture(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // With Width at 64 the last column gives 63 * 4 = 252, which still fits the byte; a
            // wider picture would wrap back to black.
            const auto level = static_cast<std::uint8_t>(x * 4);
            picture.at(x, y) = {level, level, level};
        }
    return picture;
}

// The first `rows` of `code`'s rows painted over scenery from row `top` on, over the first
// `share` of the width.
RgbPicture WithBand(Code code, int top = 0, int rows = band::BandRows, double share = 1)
{
    // CodeColours must give at least `rows` colours, since the range below is cut from its start
    // without a check.
    const std::vector<Rgb> colours = CodeColours(code);
    return Painted({"", {colours.begin(), colours.begin() + rows}, top, share}, Width, Height);
}

// Reads the top `rows` rows, stored in `order` with padding after each row, bottom row
// first in memory when `bottomUp` (a negative stride).
band::BandReading Read(const RgbPicture &picture, int rows = Height, PixelOrder order = PixelOrder::Rgb,
                       bool bottomUp = false)
{
    const bool rgb = order == PixelOrder::Rgb || order == PixelOrder::Rgbx;
    const int bytesPerPixel = order == PixelOrder::Rgb || order == PixelOrder::Bgr ? 3 : 4;
    // The 5 extra bytes make the stride differ from the pixel bytes, 197 against 192 at three
    // bytes per pixel, so a decoder that ignored the stride would drift sideways from row to row.
    const std::ptrdiff_t stride = Width * bytesPerPixel + 5;
    // The 0xAB filler stays in the row padding and in the fourth byte of the four-byte orders, so
    // neither is zero if it is wrongly taken for colour.
    std::vector<std::uint8_t> bytes(stride * rows, 0xAB);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t *line = bytes.data() + (bottomUp ? rows - 1 - y : y) * stride;
        for (int x = 0; x < Width; ++x) {
            const Rgb c = picture.pixels[y * Width + x];
            std::uint8_t *p = line + x * bytesPerPixel;
            p[0] = rgb ? c.r : c.b;
            p[1] = c.g;
            p[2] = rgb ? c.b : c.r;
        }
    }
    // Points at picture row 0 in both layouts. Bottom up, that row is stored last, and the
    // negative stride steps back through memory to reach the rows below it.
    const std::uint8_t *top = bottomUp ? bytes.data() + (rows - 1) * stride : bytes.data();
    return band::ReadBand({top, Width, rows, bottomUp ? -stride : stride, order});
}

// What display paths do to colours.

std::uint8_t Level(double value)
{
    // Clamps before rounding, so the cast never sees a value outside 0 to 255; the colour
    // conversions do overshoot slightly at both ends.
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

void EachPixel(RgbPicture &picture, Rgb (*change)(Rgb))
{
    for (Rgb &pixel : picture.pixels)
        pixel = change(pixel);
}

// 565 widened back by repeating the top bits.
void Quantise565(RgbPicture &picture)
{
    EachPixel(picture, [](Rgb c) {
        // The top three bits refill the three lost ones, so 255 becomes 248 | 7 = 255 and 0 stays
        // 0, while 128 becomes 132.
        auto widen5 = [](int v) { return static_cast<std::uint8_t>((v >> 3 << 3) | (v >> 5)); };
        auto widen6 = [](int v) { return static_cast<std::uint8_t>((v >> 2 << 2) | (v >> 6)); };
        return Rgb{widen5(c.r), widen6(c.g), widen5(c.b)};
    });
}

// 555 widened back by shifting alone, so full intensity comes back as 248.
void Quantise555(RgbPicture &picture)
{
    EachPixel(picture, [](Rgb c) {
        auto widen5 = [](int v) { return static_cast<std::uint8_t>(v >> 3 << 3); };
        return Rgb{widen5(c.r), widen5(c.g), widen5(c.b)};
    });
}

void ToLimitedRange(RgbPicture &picture)
{
    EachPixel(picture, [](Rgb c) {
        // Black 0 becomes 16 and full intensity 255 becomes 235.
        auto video = [](int v) { return Level(16 + v * 219.0 / 255.0); };
        return Rgb{video(c.r), video(c.g), video(c.b)};
    });
}

// Luma weights of red and blue. Green's weight is what is left of 1, for example 0.587 for Bt601.
struct Matrix {
    double kr, kb;
};
constexpr Matrix Bt601{0.299, 0.114}, Bt709{0.2126, 0.0722};

struct YCbCr {
    long y, cb, cr;
};

// Studio-range 8-bit YCbCr, rounded.
YCbCr ToYCbCr(Rgb c, Matrix m)
{
    // Pure red under Bt601 has luma 0.299 and comes out as y 81, cb 90, cr 240.
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double y = m.kr * r + (1 - m.kr - m.kb) * g + m.kb * b;
    return {std::lround(16 + 219 * y), std::lround(128 + 224 * (b - y) / (2 * (1 - m.kb))),
            std::lround(128 + 224 * (r - y) / (2 * (1 - m.kr)))};
}

Rgb ToRgb(YCbCr v, Matrix m)
{
    const double y = (v.y - 16) / 219.0, cb = (v.cb - 128) / 224.0, cr = (v.cr - 128) / 224.0;
    const double r = y + 2 * (1 - m.kr) * cr, b = y + 2 * (1 - m.kb) * cb;
    // Green has no chroma of its own, so it is solved from the luma equation once red and blue are
    // known. The 81, 90, 240 of pure red comes back as 254, 0, 0: rounding costs one level, and
    // Level clamps the small negatives.
    const double g = (y - m.kr * r - m.kb * b) / (1 - m.kr - m.kb);
    return {Level(r * 255), Level(g * 255), Level(b * 255)};
}

// RGB to YCbCr and back; with `chroma422` each pair of pixels shares its averaged chroma.
void RoundTrip(RgbPicture &picture, Matrix m, bool chroma422)
{
    for (int y = 0; y < Height; ++y) {
        std::vector<YCbCr> line;
        for (int x = 0; x < Width; ++x)
            line.push_back(ToYCbCr(picture.at(x, y), m));
        // The flag sits in the loop condition, so without it the loop does not run at all. Pairs
        // are columns 0 and 1, 2 and 3 and so on; luma stays per pixel, and the + 1 rounds a half
        // up.
        for (int x = 0; chroma422 && x + 1 < Width; x += 2) {
            const long cb = (line[x].cb + line[x + 1].cb + 1) / 2, cr = (line[x].cr + line[x + 1].cr + 1) / 2;
            line[x].cb = line[x + 1].cb = cb;
            line[x].cr = line[x + 1].cr = cr;
        }
        for (int x = 0; x < Width; ++x)
            picture.at(x, y) = ToRgb(line[x], m);
    }
}

// A few stray pixels in every row, as a cursor or capture noise would leave.
void Speckle(RgbPicture &picture)
{
    // Hits columns 5 and 37, two of 64 pixels or about 3%, which the decoder must still accept as
    // a uniform row.
    for (int y = 0; y < Height; ++y)
        for (int x = 5; x < Width; x += 32)
            picture.at(x, y) = Blue.rgb;
}

// Capture noise: every channel of every pixel off by up to 12 either way.
void Jitter(RgbPicture &picture)
{
    std::minstd_rand noise(11);
    // The remainder runs from 0 to 24, so the offset runs from -12 to 12. Level clamps the result,
    // so black can only drift up and full intensity only down.
    auto jitter = [&](int v) { return Level(v + static_cast<int>(noise() % 25) - 12); };
    for (Rgb &pixel : picture.pixels)
        pixel = {jitter(pixel.r), jitter(pixel.g), jitter(pixel.b)};
}

// limitedRange is the flag the decoder is expected to report after the change, not an input to it.
const struct DisplayPath {
    const char *name;
    void (*change)(RgbPicture &);
    bool limitedRange;
} DisplayPaths[] = {
    {"unchanged", [](RgbPicture &) {}, false},
    {"16-bit 565", Quantise565, false},
    {"16-bit 555", Quantise555, false},
    {"limited range", ToLimitedRange, true},
    {"16-bit 565 in limited range",
     [](RgbPicture &p) {
         // The range is squeezed first, so the 565 step then moves the levels again: white at 235
         // ends as 239, 235, 239.
         ToLimitedRange(p);
         Quantise565(p);
     },
     true},
    {"BT.601 round trip", [](RgbPicture &p) { RoundTrip(p, Bt601, false); }, false},
    {"BT.709 round trip", [](RgbPicture &p) { RoundTrip(p, Bt709, false); }, false},
    {"BT.601 round trip, 4:2:2 chroma", [](RgbPicture &p) { RoundTrip(p, Bt601, true); }, false},
    {"BT.709 round trip, 4:2:2 chroma, limited range",
     [](RgbPicture &p) {
         // RoundTrip takes full-range RGB, so the squeeze to limited range has to come after it.
         RoundTrip(p, Bt709, true);
         ToLimitedRange(p);
     },
     true},
    {"3% stray pixels", Speckle, false},
    {"capture noise", Jitter, false},
};

TEST(BandDecoder, ReadsEveryCodeThroughEveryDisplayPath)
{
    for (const DisplayPath &path : DisplayPaths)
        for (Code code : AllCodes) {
            SCOPED_TRACE(std::string(band::CodeName(code)) + ", " + path.name);
            // Painted afresh for each pairing, because the change works in place and would
            // otherwise pile up.
            RgbPicture picture = WithBand(code);
            path.change(picture);
            const band::BandReading reading = Read(picture);
            EXPECT_EQ(reading.code, code);
            EXPECT_EQ(reading.limitedRange, path.limitedRange);
            // Stops the test before the loop could index past a short list of rows.
            ASSERT_EQ(reading.rows.size(), static_cast<std::size_t>(band::BandRows));
            for (int row = 0; row < band::BandRows; ++row) {
                const band::RowReading &r = reading.rows[row];
                EXPECT_EQ(r.paletteIndex, CodePaletteRows(code)[row].index) << "row " << row;
                EXPECT_STREQ(r.colourName, CodePaletteRows(code)[row].name) << "row " << row;
                EXPECT_TRUE(r.uniform) << "row " << row;
                EXPECT_GT(r.margin, 0.9) << "row " << row;
            }
        }
}

TEST(BandDecoder, CleanBandMeasuresExactColoursWithMarginsOfOne)
{
    const band::BandReading reading = Read(WithBand(Code::Start));
    ASSERT_EQ(reading.rows.size(), static_cast<std::size_t>(band::BandRows));
    for (int row = 0; row < band::BandRows; ++row) {
        const Rgb expected = CodePaletteRows(Code::Start)[row].rgb;
        const std::array<int, 3> measured = reading.rows[row].measured;
        EXPECT_EQ(measured[0], expected.r) << "row " << row;
        EXPECT_EQ(measured[1], expected.g) << "row " << row;
        EXPECT_EQ(measured[2], expected.b) << "row " << row;
        EXPECT_GT(reading.rows[row].margin, 0.999) << "row " << row;
    }
}

TEST(BandDecoder, ReadsEveryPixelOrderTopDownAndBottomUp)
{
    const RgbPicture picture = WithBand(Code::Interlace);
    for (PixelOrder order : {PixelOrder::Rgb, PixelOrder::Bgr, PixelOrder::Rgbx, PixelOrder::Bgrx})
        for (bool bottomUp : {false, true})
            EXPECT_EQ(Read(picture, Height, order, bottomUp).code, Code::Interlace)
                << "order " << static_cast<int>(order) << (bottomUp ? ", bottom up" : ", top down");
}

// Takes the picture by value, so one start picture can serve many altered cases.
RgbPicture WithRow(RgbPicture picture, int row, Rgb colour)
{
    return Painted({"", {colour}, row}, std::move(picture));
}

TEST(BandDecoder, SaysNoneForWhatIsNotACompleteBand)
{
    const RgbPicture start = WithBand(Code::Start);
    RgbPicture oneRowSpeckled = start;
    for (int x = 0; x < Width; x += 8)
        oneRowSpeckled.at(x, 3) = White.rgb;  // an eighth of the row: too many to be one colour

    // Each altered band breaks a single condition: coverage, one row's colour, position or row
    // count. Blue in row 14 matters because that row alone separates the codes, and blue belongs
    // to none of them. `rows` is how many top rows Read passes on, so 15 cuts off the last coded
    // row.
    const struct {
        const char *name;
        RgbPicture picture;
        int rows;
    } cases[] = {
        {"gradient", Gradient(), Height},
        {"photo-like noise", Scenery(Width, Height), Height},
        {"only the first 8 rows coded", WithBand(Code::Start, 0, 8), Height},
        {"rows over three quarters of the width", WithBand(Code::Start, 0, band::BandRows, 0.75), Height},
        {"row 0 black", WithRow(start, 0, Black.rgb), Height},
        {"row 10 green", WithRow(start, 10, Green.rgb), Height},
        {"row 14 blue", WithRow(start, 14, Blue.rgb), Height},
        {"row 15 white", WithRow(start, 15, White.rgb), Height},
        {"row 3 an eighth stray pixels", oneRowSpeckled, Height},
        {"row 8 barely nearer green than yellow", WithRow(start, 8, {127, 255, 0}), Height},
        {"shifted down one row", WithBand(Code::Start, 1), Height},
        {"15 rows", start, 15},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.picture, c.rows).code, Code::None) << c.name;
}

TEST(BandDecoder, TellsWhyARowFails)
{
    const band::BandReading narrow = Read(WithBand(Code::Stop, 0, band::BandRows, 0.75));
    ASSERT_EQ(narrow.rows.size(), static_cast<std::size_t>(band::BandRows));
    EXPECT_FALSE(narrow.rows[0].uniform) << "a row that stops short of the right edge";

    // Red 127 lies 127 from green's 0 and 128 from yellow's 255. The row is uniform yet almost
    // undecided, so it must get no palette index although green is nearer.
    const band::BandReading ambiguous = Read(WithRow(WithBand(Code::Stop), 8, {127, 255, 0}));
    ASSERT_EQ(ambiguous.rows.size(), static_cast<std::size_t>(band::BandRows));
    EXPECT_TRUE(ambiguous.rows[8].uniform);
    EXPECT_LT(ambiguous.rows[8].margin, 0.05) << "barely nearer green than yellow";
    EXPECT_EQ(ambiguous.rows[8].paletteIndex, -1);
    EXPECT_STREQ(ambiguous.rows[8].colourName, "none");

    EXPECT_EQ(Read(WithBand(Code::Stop), 15).rows.size(), 15u) << "rows that are there are still read";
    // A null picture gives no row readings, even with a plausible size and stride.
    EXPECT_TRUE(band::ReadBand({nullptr, Width, Height, Width * 3, PixelOrder::Rgb}).rows.empty());
}

}  // namespace
