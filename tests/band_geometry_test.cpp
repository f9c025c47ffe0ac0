// The band as hosts present it, made by FFmpeg's own scaler: stretched down the picture
// by every kind of filter, below a black bar, between black bars at the sides. Each code
// must read with the geometry it was shown at, and what is not a code must read as none
// however it is presented.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decoder/band_decoder.h"
#include "decoder/band_geometry.h"
#include "band_row_lists.h"
#include "decoder/code_oracle.h"
#include "tools/pavscan/media/av_handles.h"
#include "tools/pavscan/media/frame_band.h"

namespace {

using band::Code;
using band::Rgb;
using oracle::AllCodes;

constexpr Rgb Black = oracle::Black.rgb, Red = oracle::Red.rgb, Yellow = oracle::Yellow.rgb, White = oracle::White.rgb,
              Blue = oracle::Blue.rgb, Cyan = oracle::Cyan.rgb;

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    RgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    Rgb &at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Photo-like: smooth colour over noise, nothing uniform.
RgbPicture Scenery(int width, int height)
{
    RgbPicture picture(width, height);
    std::minstd_rand noise(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto level = [&](int base) { return static_cast<std::uint8_t>((base + noise() % 80) % 256); };
            picture.at(x, y) = {level(x), level(y * 4), level(200 - x / 2)};
        }
    return picture;
}

// What a picture's top rows hold: `rows` from row `top` on, each over the first `share` of the width.
struct Band {
    const char *name;
    std::vector<Rgb> rows;
    int top = 0;
    double share = 1;
};

RgbPicture Painted(const Band &band, int width, int height)
{
    RgbPicture picture = Scenery(width, height);
    for (std::size_t row = 0; row < band.rows.size(); ++row)
        for (int x = 0; x < static_cast<int>(width * band.share); ++x)
            picture.at(x, band.top + static_cast<int>(row)) = band.rows[row];
    return picture;
}

std::vector<Band> Negatives()
{
    const std::vector<Rgb> start = CodeColours(Code::Start);
    return {
        {"ordinary picture", {}},
        {"row 14 blue", WithRow(start, 14, Blue)},
        {"row 8 cyan", WithRow(start, 8, Cyan)},
        {"row 10 white", WithRow(start, 10, White)},
        {"row 1 red", WithRow(start, 1, Red)},
        {"row 15 yellow", WithRow(start, 15, Yellow)},
        {"row 8 half way to yellow", WithRow(start, 8, {127, 255, 0})},
        {"row 12 half way to white", WithRow(start, 12, {255, 255, 127})},
        {"row 6 dark red", WithRow(start, 6, {128, 0, 0})},
        {"shifted down one row", start, 1},
        {"only the first 8 rows", std::vector<Rgb>(start.begin(), start.begin() + 8)},
        {"rows over three quarters of the width", start, 0, 0.75},
        {"red and black stripes", Stripes(Red)},
        {"yellow and black stripes", Stripes(Yellow)},
        {"white and black stripes", Stripes(White)},
    };
}

using Frame = media::FrameHandle;

Frame NewFrame(AVPixelFormat format, int width, int height)
{
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

// `picture` scaled by FFmpeg's scaler to width x height with `filter`, into `format`
// (BT.709 at video levels where Y'CbCr), at (x, y) in a black frame of frameWidth x frameHeight.
Frame Presented(const RgbPicture &picture, int width, int height, int filter, int x, int y, int frameWidth,
                int frameHeight, AVPixelFormat format)
{
    RgbPicture framed(frameWidth, frameHeight);
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> scaler(
        sws_getContext(picture.width, picture.height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_RGB24,
                       filter | SWS_ACCURATE_RND, nullptr, nullptr, nullptr),
        sws_freeContext);
    if (!scaler)
        return nullptr;
    const std::uint8_t *source[1] = {&picture.pixels[0].r};
    const int sourceStride[1] = {picture.width * 3};
    std::uint8_t *target[1] = {&framed.at(x, y).r};
    const int targetStride[1] = {frameWidth * 3};
    sws_scale(scaler.get(), source, sourceStride, 0, picture.height, target, targetStride);

    Frame frame = NewFrame(format, frameWidth, frameHeight);
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> converter(
        sws_getContext(frameWidth, frameHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight, format,
                       SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr),
        sws_freeContext);
    if (!frame || !converter)
        return nullptr;
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(converter.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t *framedRows[1] = {&framed.pixels[0].r};
    sws_scale(converter.get(), framedRows, targetStride, 0, frameHeight, frame->data, frame->linesize);
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = format == AV_PIX_FMT_RGB24 ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return frame;
}

// A host's way of showing a picture: the picture's size, the size it is shown at, and
// where in the frame.
struct Presentation {
    std::string name;
    int width, height;             // the picture's
    int shownWidth, shownHeight;   // scaled to
    int x, y;                      // placed at, in a black frame
    int frameWidth, frameHeight;
    int filter;

    double Pitch() const { return static_cast<double>(shownHeight) / height; }
};

const struct {
    int flag;
    const char *name;
} Filters[] = {{SWS_BILINEAR, "bilinear"}, {SWS_BICUBIC, "bicubic"}, {SWS_LANCZOS, "lanczos"}, {SWS_POINT, "neighbor"}};

std::vector<Presentation> Presentations()
{
    std::vector<Presentation> presentations;
    for (const auto &filter : Filters) {
        const std::string with = std::string(", ") + filter.name;
        for (const auto &[factor, name] : {std::pair{1.5, "x1.5"}, std::pair{2.0, "x2"}, std::pair{3.0, "x3"}}) {
            const int height = static_cast<int>(360 * factor);
            presentations.push_back({std::string(name) + with, 160, 360, 160, height, 0, 0, 160, height, filter.flag});
        }
        // 1024x768 at a fifth of its width: the vertical scaling is the one that matters.
        presentations.push_back({"1024x768 to 1280x720" + with, 205, 768, 256, 720, 0, 0, 256, 720, filter.flag});
        presentations.push_back({"1024x768 to 1920x1080" + with, 205, 768, 384, 1080, 0, 0, 384, 1080, filter.flag});
        // 4:3 in 16:9 at a fifth of the size: 128x96 shown at 288x216 between bars of 48.
        presentations.push_back({"pillarbox 4:3 in 16:9" + with, 128, 96, 288, 216, 48, 0, 384, 216, filter.flag});
    }
    for (int bar : {20, 60, 140})
        presentations.push_back(
            {"letterbox " + std::to_string(bar), 160, 360, 160, 360, 0, bar, 160, 360 + 2 * bar, SWS_POINT});
    return presentations;
}

band::BandReading Read(const AVFrame &frame)
{
    media::FrameBand mapping({});
    return mapping.Read(frame, media::BandSearch::Anywhere);
}

constexpr AVPixelFormat Layouts[] = {AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV420P};

// How near the geometry read must be: the top within less than half a picture row (a sharp
// edge at the picture's top fits anywhere within one), the pitch within 2%.
constexpr double TopTolerance = 0.4, PitchTolerance = 0.02;

// Where every code must read. Below one row a code row may be dropped: there a code may
// read as none, never as another code.
bool MustRead(const Presentation &p)
{
    return p.Pitch() >= 1;
}

TEST(BandGeometry, EveryCodeReadsWithItsGeometryInEveryPresentation)
{
    std::printf("%-32s %-8s %s\n", "presentation", "layout", "code read: top/pitch (shown at)");
    int read = 0, shown = 0;
    for (const Presentation &p : Presentations()) {
        const double pitch = p.Pitch();
        for (AVPixelFormat format : Layouts) {
            std::string line;
            for (Code code : AllCodes) {
                const std::string name = p.name + ", " + av_get_pix_fmt_name(format) + ", " + band::CodeName(code);
                const Frame frame = Presented(Painted({"code", CodeColours(code)}, p.width, p.height), p.shownWidth,
                                              p.shownHeight, p.filter, p.x, p.y, p.frameWidth, p.frameHeight, format);
                ASSERT_TRUE(frame) << name;
                const band::BandReading reading = Read(*frame);
                char cell[48];
                std::snprintf(cell, sizeof cell, "%-9s %6.2f/%.3f  ", band::CodeName(reading.code),
                              reading.geometry.top, reading.geometry.pitch);
                line += cell;
                ++shown;
                if (MustRead(p))
                    EXPECT_EQ(reading.code, code) << name;
                else
                    EXPECT_TRUE(reading.code == code || reading.code == Code::None) << name << " read as another code";
                if (reading.code != code)
                    continue;
                ++read;
                EXPECT_NEAR(reading.geometry.top, p.y, TopTolerance) << name;
                EXPECT_NEAR(reading.geometry.pitch, pitch, PitchTolerance * pitch) << name;
                if (p.x > 0) {
                    EXPECT_NEAR(reading.geometry.left, p.x, 2) << name;
                    EXPECT_NEAR(reading.geometry.right, p.x + p.shownWidth, 2) << name;
                } else {
                    EXPECT_EQ(reading.geometry.right, 0) << name << ": across the whole width";
                }
            }
            std::printf("%-32s %-8s %s(%.0f/%.3f)\n", p.name.c_str(), av_get_pix_fmt_name(format), line.c_str(),
                        static_cast<double>(p.y), pitch);
        }
    }
    std::printf("%d of %d presented codes read\n", read, shown);
}

// Each presentation in one of the layouts in turn, to keep the test quick.
TEST(BandGeometry, WhatIsNotACodeReadsAsNoneInEveryPresentation)
{
    int turn = 0;
    for (const Presentation &p : Presentations()) {
        const AVPixelFormat format = Layouts[turn++ % std::size(Layouts)];
        for (const Band &negative : Negatives()) {
            const Frame frame = Presented(Painted(negative, p.width, p.height), p.shownWidth, p.shownHeight, p.filter,
                                          p.x, p.y, p.frameWidth, p.frameHeight, format);
            ASSERT_TRUE(frame);
            EXPECT_EQ(Read(*frame).code, Code::None)
                << p.name << ", " << av_get_pix_fmt_name(format) << ", " << negative.name;
        }
    }
}

// A video's later frames read at the geometry found on an earlier one: at the geometry
// shown, each code as the search reads it and nothing that is not a code; one code row
// lower, or with rows half as tall again, no code at all.
TEST(BandGeometry, ReadAtAKnownGeometryKeepsTheSearchsRules)
{
    int turn = 0;
    for (const Presentation &p : Presentations()) {
        if (!MustRead(p))
            continue;
        const AVPixelFormat format = Layouts[turn++ % std::size(Layouts)];
        const band::BandGeometry shown{static_cast<double>(p.y), p.Pitch(), p.x, p.x > 0 ? p.x + p.shownWidth : 0};
        const band::BandGeometry off[] = {{shown.top + shown.pitch, shown.pitch, shown.left, shown.right},
                                          {shown.top, shown.pitch * 1.5, shown.left, shown.right}};
        auto readAt = [&](const Band &painted, const band::BandGeometry &geometry) {
            const Frame frame = Presented(Painted(painted, p.width, p.height), p.shownWidth, p.shownHeight, p.filter,
                                          p.x, p.y, p.frameWidth, p.frameHeight, format);
            media::FrameBand mapping({});
            const band::Picture picture = mapping.Map(*frame, media::BandSearch::Followed);
            return band::ReadBandAt(picture, geometry, band::ReadBand(picture));
        };
        const std::string name = p.name + ", " + av_get_pix_fmt_name(format);
        for (Code code : AllCodes) {
            const band::BandReading reading = readAt({"code", CodeColours(code)}, shown);
            EXPECT_EQ(reading.code, code) << name << ", " << band::CodeName(code);
            EXPECT_NEAR(reading.geometry.pitch, shown.pitch, PitchTolerance * shown.pitch) << name;
            for (const band::BandGeometry &geometry : off)
                EXPECT_EQ(readAt({"code", CodeColours(code)}, geometry).code, Code::None)
                    << name << ", " << band::CodeName(code) << " read " << geometry.top << "/" << geometry.pitch;
        }
        for (const Band &negative : Negatives())
            EXPECT_EQ(readAt(negative, shown).code, Code::None) << name << ", " << negative.name;
    }
}

}  // namespace
