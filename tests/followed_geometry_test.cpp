// A followed geometry keeps what each row compared from frame to frame: a frame must read
// exactly as it reads alone, whichever rows changed since the last one, inside the band,
// below it, or in being one colour or not; and only where the band was found, or close
// about there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "band_geometry.h"
#include "band_facts.h"
#include "same_reading.h"

namespace {

using band::Code;

struct Colour {
    double r, g, b;  // 0-1
};

// Picture row `row` with each code row `pitch` rows tall from the top, blended linearly as
// a bilinear scaler enlarges, black below the band.
Colour DrawnRow(Code code, int row, double pitch)
{
    auto codeRow = [&](int r) {
        const band::Rgb rgb =
            band::CodePaletteRows(code)[static_cast<std::size_t>(std::clamp(r, 0, band::BandRows - 1))].rgb;
        return r < band::BandRows ? Colour{rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0} : Colour{0, 0, 0};
    };
    const double source = (row + 0.5) / pitch - 0.5;
    const int above = static_cast<int>(std::floor(source));
    const double share = source - above;
    const Colour a = codeRow(above), b = codeRow(above + 1);
    return {a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share};
}

// A frame's samples, each plane as wide as the frame or half as wide (4:2:0's chroma).
struct Frame {
    bool yuv420;
    int width, rows;
    std::array<std::vector<std::uint8_t>, 3> planes;  // RGB: one plane, packed

    int PlaneCount() const { return yuv420 ? 3 : 1; }
    int Step(int plane) const { return yuv420 || plane > 0 ? 1 : 3; }
    int Width(int plane) const { return yuv420 && plane > 0 ? width / 2 : width; }
    int Rows(int plane) const { return yuv420 && plane > 0 ? (rows + 1) / 2 : rows; }
    std::uint8_t *Line(int plane, int row)
    {
        return &planes[plane][static_cast<std::size_t>(row * Width(plane) * Step(plane))];
    }

    band::Picture Picture() const
    {
        if (!yuv420)
            return band::PictureOf({planes[0].data(), width, rows, width * 3, band::PixelOrder::Rgb});
        return {band::ColourModel::YCbCr,
                {{planes[0].data(), width, 1, 1, 0},
                 {planes[1].data(), width / 2, 1, 1, 0},
                 {planes[2].data(), width / 2, 1, 1, 0}},
                width,
                rows,
                8,
                1,
                1,
                band::Matrix::Bt709,
                band::Range::Limited};
    }
};

// `code` stretched to `pitch` rows a code row at the top of a frame `codeRows` code rows tall.
Frame Band(bool yuv420, int width, double pitch, int codeRows, Code code)
{
    Frame frame{yuv420, width, static_cast<int>(std::ceil(codeRows * pitch)), {}};
    std::vector<Colour> rows;
    for (int row = 0; row < frame.rows; ++row)
        rows.push_back(DrawnRow(code, row, pitch));
    if (!yuv420) {
        frame.planes[0].reserve(static_cast<std::size_t>(width * frame.rows * 3));
        for (const Colour &c : rows)
            for (int x = 0; x < width; ++x)
                for (double v : {c.r, c.g, c.b})
                    frame.planes[0].push_back(static_cast<std::uint8_t>(std::lround(v * 255)));
        return frame;
    }
    auto ycbcr = [](const Colour &c) {  // BT.709 at video levels
        const double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        return std::array<double, 3>{16 + 219 * y, 128 + 112 * (c.b - y) / 0.9278, 128 + 112 * (c.r - y) / 0.7874};
    };
    for (int row = 0; row < frame.rows; ++row)
        for (int x = 0; x < width; ++x)
            frame.planes[0].push_back(static_cast<std::uint8_t>(std::lround(ycbcr(rows[row])[0])));
    for (int pair = 0; pair < frame.Rows(1); ++pair) {
        const auto top = ycbcr(rows[2 * pair]), bottom = ycbcr(rows[std::min(frame.rows - 1, 2 * pair + 1)]);
        for (int c = 1; c < 3; ++c)
            frame.planes[c].insert(frame.planes[c].end(), width / 2,
                                   static_cast<std::uint8_t>(std::lround((top[c] + bottom[c]) / 2)));
    }
    return frame;
}

// One change to a frame, as the next frame of a video may show it.
void Change(Frame &frame, std::minstd_rand &random, int bandRows)
{
    const int plane = static_cast<int>(random() % frame.PlaneCount());
    const int channel = frame.yuv420 ? 0 : static_cast<int>(random() % 3);
    const int planeBandRows = frame.yuv420 && plane > 0 ? bandRows / 2 : bandRows;
    const int rows = frame.Rows(plane);
    const int row = random() % 2 == 0 && rows > planeBandRows
        ? planeBandRows + static_cast<int>(random() % (rows - planeBandRows))  // below
        : static_cast<int>(random() % rows);
    const int width = frame.Width(plane), step = frame.Step(plane);
    // A level or two, as coding noise moves a row; far enough to change its colour; or a
    // part of the row only, so that it is no longer one colour.
    const int kind = static_cast<int>(random() % 3);
    const int offset = (kind == 0 ? 1 : 40) * (random() % 2 == 0 ? 1 : -1);
    const int from = kind == 2 ? static_cast<int>(random() % width) : 0;
    const int to = kind == 2 ? std::min(width, from + width / 4) : width;
    std::uint8_t *line = frame.Line(plane, row);
    for (int x = from; x < to; ++x) {
        std::uint8_t &sample = line[x * step + channel];
        sample = static_cast<std::uint8_t>(std::clamp(sample + offset, 0, 255));
    }
}

TEST(FollowedGeometry, ReadsEveryFrameAsItReadsAloneWhateverRowsChanged)
{
    // The frame 24 code rows tall, or ending with the band, where 4:2:0 chroma filters reach
    // past its foot.
    const struct {
        bool yuv420;
        double pitch;
        int codeRows;
    } layouts[] = {{false, 1.5, 24}, {false, 2.5, 24}, {true, 1, 16}, {true, 1.5, 24}, {true, 2.13, 24}, {true, 3, 24}};
    constexpr int Frames = 60, Width = 48;
    int readAtGeometry = 0;
    for (const auto &layout : layouts) {
        const std::string name = std::string(layout.yuv420 ? "yuv420p" : "rgb24") + " at " +
            std::to_string(layout.pitch) + ", " + std::to_string(layout.codeRows) + " code rows";
        std::minstd_rand random(static_cast<unsigned>(layout.pitch * 100));
        const band::BandGeometry geometry{0, layout.pitch, 0, 0};
        const int bandRows = static_cast<int>(std::ceil(band::BandRows * layout.pitch));
        band::FollowedGeometry followed(geometry), withoutTopRows(geometry);
        Code code = Code::Start;
        Frame frame = Band(layout.yuv420, Width, layout.pitch, layout.codeRows, code);
        for (int f = 0; f < Frames; ++f) {
            if (random() % 8 == 0) {  // the next code, its rows as drawn
                code = code == Code::Start ? Code::Stop : code == Code::Stop ? Code::Interlace : Code::Start;
                frame = Band(layout.yuv420, Width, layout.pitch, layout.codeRows, code);
            } else if (random() % 4 != 0) {  // else the frame repeats
                Change(frame, random, bandRows);
            }
            const band::Picture picture = frame.Picture();
            const band::BandReading top = band::ReadBand(picture);
            const band::BandReading reading = followed.Read(picture, top);
            ExpectSameReading(reading, band::ReadBandAt(picture, geometry, top), name + ", frame " + std::to_string(f));
            readAtGeometry += reading.code != Code::None;
            // Where the top rows spell no code, the band read without their reading is the same.
            if (top.code == Code::None && reading.code != Code::None) {
                const band::BandReading alone = withoutTopRows.Read(picture);
                ExpectSameReading(alone, reading, name + ", frame " + std::to_string(f) + " without the top rows");
                EXPECT_EQ(alone.model, reading.model) << name;
                EXPECT_EQ(alone.depth, reading.depth) << name;
                EXPECT_EQ(alone.chromaPerRowPair, reading.chromaPerRowPair) << name;
            }
        }
    }
    // Most frames read a code, so that what the fits keep is put to use.
    EXPECT_GT(readAtGeometry, static_cast<int>(std::size(layouts)) * Frames / 3);
}

// A followed band is read where it was found, and about there where a frame moved it a
// little; a band that moved a code row or changed its stretch reads none there, for a
// search to find it again.
TEST(FollowedGeometry, ReadsABandThatMovedALittleAndNoneThatMovedFarther)
{
    const struct {
        const char *name;
        double drawnPitch;
        band::BandGeometry followed;
        bool reads;
    } cases[] = {
        {"where it was found", 1.5, {0, 1.5, 0, 0}, true},
        {"a tenth of a row lower", 1.5, {0.1, 1.5, 0, 0}, true},
        {"stretched 0.7% more", 1.5, {0, 1.5 * 1.007, 0, 0}, true},
        {"a code row lower", 1.5, {1.5, 1.5, 0, 0}, false},
        {"its stretch changed from 2 to 1.5", 1.5, {0, 2, 0, 0}, false},
        {"its stretch changed from 1.5 to 2.25", 2.25, {0, 1.5, 0, 0}, false},
    };
    for (bool yuv420 : {false, true})
        for (const auto &c : cases)
            for (Code code : {Code::Start, Code::Interlace, Code::Stop}) {
                const Frame frame = Band(yuv420, 48, c.drawnPitch, 24, code);
                const band::Picture picture = frame.Picture();
                const band::BandReading reading =
                    band::FollowedGeometry(c.followed).Read(picture, band::ReadBand(picture));
                const std::string name =
                    std::string(yuv420 ? "yuv420p, " : "rgb24, ") + c.name + ", " + band::CodeName(code);
                EXPECT_EQ(reading.code, c.reads ? code : Code::None) << name;
                if (c.reads) {
                    EXPECT_NEAR(reading.geometry.pitch, c.drawnPitch, 0.01 * c.drawnPitch) << name;
                }
            }
}

}  // namespace
