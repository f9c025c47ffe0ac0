// The band as hosts present it, made by FFmpeg's own scaler: stretched down the picture
// by every kind of filter, below a black bar, between black bars at the sides. Each code
// must read with the geometry it was shown at, and what is not a code must read as none
// however it is presented.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "band_decoder.h"
#include "band_geometry.h"
#include "band_row_lists.h"
#include "rgb_picture.h"
#include "same_reading.h"
#include "band_facts.h"
#include "palette.h"
#include "av_handles.h"
#include "frame_band.h"
#include "media_input.h"

namespace {

using band::AllCodes;
using band::Code;
using band::Rgb;

constexpr Rgb Black = band::Black.rgb, Red = band::Red.rgb, Yellow = band::Yellow.rgb, White = band::White.rgb,
              Blue = band::Blue.rgb, Cyan = band::Cyan.rgb;

// The wrong bands of the start code, read in every presentation.
std::vector<PaintedBand> Negatives()
{
    return WrongBands(Code::Start);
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
    int width, height;            // the picture's
    int shownWidth, shownHeight;  // scaled to
    int x, y;                     // placed at, in a black frame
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
        // Scaled alone, then boxed: the band's top edge sharp on the bar, not blended into it.
        presentations.push_back({"x1.5, letterbox 60" + with, 160, 360, 160, 540, 0, 60, 160, 660, filter.flag});
    }
    presentations.push_back({"x2, bars on all sides, lanczos", 128, 180, 256, 360, 32, 40, 320, 440, SWS_LANCZOS});
    // The band's top edge inside the top quarter, its foot below it.
    presentations.push_back({"letterbox 60 of 300 rows", 160, 180, 160, 180, 0, 60, 160, 300, SWS_POINT});
    presentations.push_back({"x2, bar 70 of 300 rows, bilinear", 160, 115, 160, 230, 0, 70, 160, 300, SWS_BILINEAR});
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

// Down to 0.94 rows a code row (768 lines at 720), every code must read; farther down, or
// where a nearest-neighbour scaler shrinks the band and drops code rows, a code may read as
// none, never as another code.
constexpr double MinPitchRead = 0.9;

bool MustRead(const Presentation &p)
{
    return p.Pitch() >= 1 || (p.Pitch() >= MinPitchRead && p.filter != SWS_POINT);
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
        for (const PaintedBand &negative : Negatives()) {
            const Frame frame = Presented(Painted(negative, p.width, p.height), p.shownWidth, p.shownHeight, p.filter,
                                          p.x, p.y, p.frameWidth, p.frameHeight, format);
            ASSERT_TRUE(frame);
            EXPECT_EQ(Read(*frame).code, Code::None)
                << p.name << ", " << av_get_pix_fmt_name(format) << ", " << negative.name;
        }
    }
}

// An RGB frame's samples through `level`, its range left untold: a display or capture at
// other levels than the picture's.
Frame Relevelled(Frame frame, int (*level)(int))
{
    for (int y = 0; frame && y < frame->height; ++y) {
        std::uint8_t *line = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width * 3; ++x)
            line[x] = static_cast<std::uint8_t>(level(line[x]));
    }
    if (frame)
        frame->color_range = AVCOL_RANGE_UNSPECIFIED;
    return frame;
}

int ToVideoLevels(int value)
{
    return static_cast<int>(std::lround(16 + value * 219.0 / 255));
}

// Full-range RGB stretched again as if it were video levels, the rest clipped.
int StretchedAgain(int value)
{
    return static_cast<int>(std::lround(std::fmin(255.0, std::fmax(0.0, (value - 16) * 255.0 / 219))));
}

// A band scaled x1.5 (bilinear) and then shown at video levels reads its code there and says
// so; stretched twice, its palette's 0 and 255 stay where they were and it reads at full
// range. What is not a code reads as none at either.
TEST(BandGeometry, AScaledBandAtOtherRgbLevelsReadsItsCodeAndTheLevels)
{
    const Presentation p{"x1.5, bilinear", 160, 360, 160, 540, 0, 0, 160, 540, SWS_BILINEAR};
    const struct {
        const char *name;
        int (*level)(int);
        bool limitedRange;
    } levels[] = {{"at video levels", ToVideoLevels, true}, {"stretched twice", StretchedAgain, false}};
    for (const auto &l : levels) {
        auto present = [&](const PaintedBand &band) {
            return Relevelled(Presented(Painted(band, p.width, p.height), p.shownWidth, p.shownHeight, p.filter, p.x,
                                        p.y, p.frameWidth, p.frameHeight, AV_PIX_FMT_RGB24),
                              l.level);
        };
        for (Code code : AllCodes) {
            const Frame frame = present({"code", CodeColours(code)});
            ASSERT_TRUE(frame);
            const band::BandReading reading = Read(*frame);
            EXPECT_EQ(reading.code, code) << l.name << ", " << band::CodeName(code);
            EXPECT_NEAR(reading.geometry.pitch, p.Pitch(), PitchTolerance * p.Pitch()) << l.name;
            EXPECT_EQ(reading.limitedRange, l.limitedRange) << l.name << ", " << band::CodeName(code);
            EXPECT_FALSE(reading.stretchedTwice) << l.name << ", " << band::CodeName(code);
        }
        for (const PaintedBand &negative : Negatives()) {
            const Frame frame = present(negative);
            ASSERT_TRUE(frame);
            EXPECT_EQ(Read(*frame).code, Code::None) << l.name << ", " << negative.name;
        }
    }
}

// Screens captured at a card's fixed, lower resolution put the band below one row a code
// row: from 0.94 (768 lines at 720) down to 0.5 (2160 at 1080, here 768 at 384), two
// kernels each. In 4:2:0 a chroma row covers two rows, more than two code rows below one:
// those cases are read in 4:2:0 too where a pair still tells each code row's colour.
const struct {
    const char *name;
    int shownHeight;  // of 768 rows
    int filter;
    bool in420;
} ShrunkCaptures[] = {
    {"768 lines at 720, bilinear", 720, SWS_BILINEAR, true},  {"768 lines at 720, area", 720, SWS_AREA, true},
    {"768 lines at 576, bicubic", 576, SWS_BICUBIC, true},    {"768 lines at 576, lanczos", 576, SWS_LANCZOS, false},
    {"768 lines at 540, bilinear", 540, SWS_BILINEAR, false}, {"768 lines at 540, bicubic", 540, SWS_BICUBIC, false},
    {"768 lines at 384, bilinear", 384, SWS_BILINEAR, false}, {"768 lines at 384, area", 384, SWS_AREA, false},
};

// A start code with one of its rows wrong, one left out, or two swapped.
std::vector<PaintedBand> WrongShrunkBands()
{
    const std::vector<Rgb> start = CodeColours(Code::Start);
    std::vector<Rgb> leftOut = start, swapped = start;
    leftOut.erase(leftOut.begin() + 4);
    std::swap(swapped[8], swapped[10]);
    return {{"row 14 blue", WithRow(start, 14, Blue)},
            {"row 10 black", WithRow(start, 10, Black)},
            {"row 4 left out", leftOut},
            {"rows 8 and 10 swapped", swapped}};
}

// Each code reads where it was shown, searched for and at that geometry, and a start code
// with one row wrong, left out or swapped reads as none both ways. The top rows never read
// as another code, and look like a band's first rows, so that a video's first frames of
// it are searched.
TEST(BandGeometry, ACaptureBelowOneRowACodeRowReadsEachCodeAndNoWrongBand)
{
    constexpr int Width = 160, Height = 768;
    for (const auto &capture : ShrunkCaptures)
        for (AVPixelFormat format : Layouts) {
            if (format == AV_PIX_FMT_YUV420P && !capture.in420)
                continue;
            const double pitch = static_cast<double>(capture.shownHeight) / Height;
            const band::BandGeometry shown{0, pitch, 0, 0};
            auto read = [&](const PaintedBand &painted) {
                const Frame frame = Presented(Painted(painted, Width, Height), Width, capture.shownHeight,
                                              capture.filter, 0, 0, Width, capture.shownHeight, format);
                media::FrameBand mapping({});
                const band::Picture picture = mapping.Map(*frame, media::BandSearch::Anywhere);
                const band::BandReading topRows = band::ReadBand(picture);
                return std::tuple{topRows, band::ReadBandAnywhere(picture), band::ReadBandAt(picture, shown, topRows)};
            };
            const std::string name = std::string(capture.name) + ", " + av_get_pix_fmt_name(format);
            for (Code code : AllCodes) {
                const auto [topRows, searched, followed] = read({"code", CodeColours(code)});
                EXPECT_TRUE(topRows.code == code || topRows.code == Code::None) << name << " read as another code";
                EXPECT_TRUE(band::LooksStretchedFromTheTop(topRows)) << name << ", " << band::CodeName(code);
                EXPECT_EQ(searched.code, code) << name << ", " << band::CodeName(code);
                EXPECT_EQ(followed.code, code) << name << ", " << band::CodeName(code) << ", followed";
                EXPECT_NEAR(searched.geometry.top, 0, TopTolerance) << name;
                EXPECT_NEAR(searched.geometry.pitch, pitch, PitchTolerance * pitch) << name;
            }
            for (const PaintedBand &wrong : WrongShrunkBands()) {
                const auto [topRows, searched, followed] = read(wrong);
                EXPECT_EQ(topRows.code, Code::None) << name << ", " << wrong.name;
                EXPECT_EQ(searched.code, Code::None) << name << ", " << wrong.name;
                EXPECT_EQ(followed.code, Code::None) << name << ", " << wrong.name << ", followed";
            }
        }
}

// Two scalers, as a host stretching its 640x360 surface over a 1024x768 screen and a capture
// scaling the screen to 720 or 1080 rows draw the band: code rows of 2 and 3 picture rows in
// a pattern (2 to 5 at 1080 rows), blended at their edges where the capture filters. Each
// code must read at its mean pitch, said to be uneven where its rows are; what is not a code
// reads as none.
enum class CodeRowsShown {
    Uneven,
    Even,        // nearest both ways to 720 rows: each code row 2 rows, as one scaler draws them
    NearlyEven,  // a filtered host, shrunk a little by a filtered capture: one scaler's fit may read it
};

struct ScaledTwice {
    const char *name;
    int hostFilter, captureFilter;
    int rows;  // the capture's
    CodeRowsShown shown;

    double Pitch() const { return rows / 360.0; }
};

constexpr CodeRowsShown Uneven = CodeRowsShown::Uneven, Even = CodeRowsShown::Even,
                        NearlyEven = CodeRowsShown::NearlyEven;
const ScaledTwice TwiceScaled[] = {
    {"over 1024x768 nearest, then 720 rows bilinear", SWS_POINT, SWS_BILINEAR, 720, Uneven},
    {"over 1024x768 nearest, then 1080 rows bilinear", SWS_POINT, SWS_BILINEAR, 1080, Uneven},
    {"over 1024x768 nearest, then 720 rows nearest", SWS_POINT, SWS_POINT, 720, Even},
    {"over 1024x768 nearest, then 1080 rows nearest", SWS_POINT, SWS_POINT, 1080, Uneven},
    {"over 1024x768 bicubic, then 720 rows bilinear", SWS_BICUBIC, SWS_BILINEAR, 720, NearlyEven},
    {"over 1024x768 bicubic, then 1080 rows bilinear", SWS_BICUBIC, SWS_BILINEAR, 1080, Uneven},
    {"over 1024x768 bicubic, then 720 rows nearest", SWS_BICUBIC, SWS_POINT, 720, Uneven},
    {"over 1024x768 bicubic, then 1080 rows nearest", SWS_BICUBIC, SWS_POINT, 1080, Uneven},
};

// `picture` scaled by FFmpeg's scaler to `height` rows with `filter`, as FFmpeg's scale filter does.
RgbPicture RowsScaled(const RgbPicture &picture, int height, int filter)
{
    RgbPicture scaled(picture.width, height);
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> scaler(
        sws_getContext(picture.width, picture.height, AV_PIX_FMT_RGB24, picture.width, height, AV_PIX_FMT_RGB24, filter,
                       nullptr, nullptr, nullptr),
        sws_freeContext);
    if (!scaler)
        return {};
    const std::uint8_t *source[1] = {&picture.pixels[0].r};
    const int sourceStride[1] = {picture.width * 3}, targetStride[1] = {picture.width * 3};
    std::uint8_t *target[1] = {&scaled.pixels[0].r};
    sws_scale(scaler.get(), source, sourceStride, 0, picture.height, target, targetStride);
    return scaled;
}

Frame PresentedTwice(const PaintedBand &band, const ScaledTwice &p, AVPixelFormat format)
{
    constexpr int Width = 160;
    const RgbPicture shown =
        RowsScaled(RowsScaled(Painted(band, Width, 360), 768, p.hostFilter), p.rows, p.captureFilter);
    return Presented(shown, Width, p.rows, SWS_POINT, 0, 0, Width, p.rows, format);
}

// `frame` read at `geometry`, as a video's later frames are.
band::BandReading ReadAt(const AVFrame &frame, const band::BandGeometry &geometry)
{
    media::FrameBand mapping({});
    const band::Picture picture = mapping.Map(frame, media::BandSearch::Followed);
    return band::ReadBandAt(picture, geometry, band::ReadBand(picture));
}

// Searched for, and read again where the search found it.
TEST(BandGeometry, ABandScaledTwiceReadsItsCodeAtAnUnevenPitch)
{
    constexpr double MeanPitchTolerance = 0.02;
    std::printf("%-48s %-8s %s\n", "presentation", "layout", "code read: top/pitch");
    for (const ScaledTwice &p : TwiceScaled)
        for (AVPixelFormat format : Layouts) {
            std::string line;
            for (Code code : AllCodes) {
                const std::string name =
                    std::string(p.name) + ", " + av_get_pix_fmt_name(format) + ", " + band::CodeName(code);
                const Frame frame = PresentedTwice({"code", CodeColours(code)}, p, format);
                ASSERT_TRUE(frame) << name;
                const band::BandReading reading = Read(*frame);
                char cell[48];
                std::snprintf(cell, sizeof cell, "%-9s %5.2f/%.3f%s  ", band::CodeName(reading.code),
                              reading.geometry.top, reading.geometry.pitch,
                              reading.geometry.UnevenPitch() ? " uneven" : "");
                line += cell;
                EXPECT_EQ(reading.code, code) << name;
                if (p.shown != NearlyEven) {
                    EXPECT_EQ(reading.geometry.UnevenPitch(), p.shown == Uneven) << name;
                }
                // Even rows read as every even presentation's do.
                EXPECT_NEAR(reading.geometry.pitch, p.Pitch(),
                            p.shown == Even ? PitchTolerance * p.Pitch() : MeanPitchTolerance)
                    << name;
                const band::BandReading followed = ReadAt(*frame, reading.geometry);
                EXPECT_EQ(followed.code, code) << name << ", followed";
                EXPECT_EQ(followed.geometry.UnevenPitch(), reading.geometry.UnevenPitch()) << name << ", followed";
            }
            std::printf("%-48s %-8s %s\n", p.name, av_get_pix_fmt_name(format), line.c_str());
        }
}

// Each presentation in one of the layouts in turn, to keep the test quick: searched for, and
// read where the start code was found, alone and as one followed geometry's frames (each as
// it reads alone, the start code again last).
TEST(BandGeometry, WhatIsNotACodeReadsAsNoneScaledTwice)
{
    int turn = 0;
    for (const ScaledTwice &p : TwiceScaled) {
        const AVPixelFormat format = Layouts[turn++ % std::size(Layouts)];
        const Frame code = PresentedTwice({"start", CodeColours(Code::Start)}, p, format);
        ASSERT_TRUE(code);
        const band::BandGeometry found = Read(*code).geometry;
        band::FollowedGeometry followed(found);
        auto follow = [&](const AVFrame &frame, const std::string &name) {
            media::FrameBand mapping({});
            const band::Picture picture = mapping.Map(frame, media::BandSearch::Followed);
            const band::BandReading top = band::ReadBand(picture);
            const band::BandReading reading = followed.Read(picture, top);
            ExpectSameReading(reading, band::ReadBandAt(picture, found, top), name + ", followed");
            return reading.code;
        };
        for (const PaintedBand &negative : Negatives()) {
            const std::string name = std::string(p.name) + ", " + av_get_pix_fmt_name(format) + ", " + negative.name;
            const Frame frame = PresentedTwice(negative, p, format);
            ASSERT_TRUE(frame);
            EXPECT_EQ(Read(*frame).code, Code::None) << name;
            EXPECT_EQ(follow(*frame, name), Code::None) << name << ", followed";
        }
        EXPECT_EQ(follow(*code, p.name), Code::Start) << p.name << ", followed";
    }
}

// Between bars, the band reads where the picture fills half the width, at the left, in the
// middle or at the right, and at one column less reads as none: however the bars lie, the
// search gives up only where no columns left could make half the width.
TEST(BandGeometry, ABandBetweenBarsReadsWhereThePictureFillsHalfTheWidthAndNoLess)
{
    constexpr int Width = 320, Height = 180;
    for (int shown : {Width / 2, Width / 2 - 1})
        for (int x : {0, (Width - shown) / 2, Width - shown})
            for (Code code : AllCodes) {
                const std::string name =
                    std::to_string(shown) + " columns from " + std::to_string(x) + ", " + band::CodeName(code);
                const Frame frame = Presented(Painted({"code", CodeColours(code)}, shown, Height), shown, Height,
                                              SWS_POINT, x, 0, Width, Height, AV_PIX_FMT_RGB24);
                ASSERT_TRUE(frame) << name;
                const band::BandReading reading = Read(*frame);
                if (shown < Width / 2) {
                    EXPECT_EQ(reading.code, Code::None) << name;
                    continue;
                }
                EXPECT_EQ(reading.code, code) << name;
                EXPECT_EQ(reading.geometry.left, x) << name;
                EXPECT_EQ(reading.geometry.right, x + shown) << name;
            }
}

// A video's later frames read at the geometry found on an earlier one: at the geometry
// shown, each code as the search reads it and nothing that is not a code; one code row
// lower, or with rows half as tall again, no code at all.
TEST(BandGeometry, ReadAtAKnownGeometryKeepsTheSearchsRules)
{
    int turn = 0;
    for (const Presentation &p : Presentations()) {
        // A video's frames are mapped to their top quarter only: a band reaching below it
        // is read in stills alone.
        const bool inTopQuarter = p.y + band::BandRows * p.Pitch() <= p.frameHeight / 4;
        if (!MustRead(p) || !inTopQuarter)
            continue;
        const AVPixelFormat format = Layouts[turn++ % std::size(Layouts)];
        const band::BandGeometry shown{static_cast<double>(p.y), p.Pitch(), p.x, p.x > 0 ? p.x + p.shownWidth : 0};
        const band::BandGeometry off[] = {{shown.top + shown.pitch, shown.pitch, shown.left, shown.right},
                                          {shown.top, shown.pitch * 1.5, shown.left, shown.right}};
        auto readAt = [&](const PaintedBand &painted, const band::BandGeometry &geometry) {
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
        for (const PaintedBand &negative : Negatives())
            EXPECT_EQ(readAt(negative, shown).code, Code::None) << name << ", " << negative.name;
    }
}

// A geometry followed over a video's frames keeps what it drew and what the last frame
// measured: each frame must still read exactly as it reads alone, whether it repeats the
// frame before, shows another code or none, or comes in another layout.
TEST(BandGeometry, AFollowedGeometryReadsEachFrameAsItReadsAlone)
{
    int turn = 0;
    for (const Presentation &p : Presentations()) {
        if (!MustRead(p))
            continue;
        const AVPixelFormat format = Layouts[turn % std::size(Layouts)],
                            other = Layouts[(turn + 1) % std::size(Layouts)];
        ++turn;
        const band::BandGeometry shown{static_cast<double>(p.y), p.Pitch(), p.x, p.x > 0 ? p.x + p.shownWidth : 0};
        const std::vector<PaintedBand> negatives = Negatives();
        const struct {
            PaintedBand band;
            AVPixelFormat format;
        } frames[] = {
            {{"start", CodeColours(Code::Start)}, format},         {{"stop", CodeColours(Code::Stop)}, format},
            {{"stop", CodeColours(Code::Stop)}, format},           {negatives.front(), format},
            {{"interlace", CodeColours(Code::Interlace)}, format}, {negatives.back(), format},
            {{"start", CodeColours(Code::Start)}, other},          {{"start", CodeColours(Code::Start)}, format}};
        band::FollowedGeometry followed(shown), below({shown.top + shown.pitch, shown.pitch, shown.left, shown.right});
        for (const auto &f : frames) {
            const Frame frame = Presented(Painted(f.band, p.width, p.height), p.shownWidth, p.shownHeight, p.filter,
                                          p.x, p.y, p.frameWidth, p.frameHeight, f.format);
            ASSERT_TRUE(frame);
            media::FrameBand mapping({});
            const band::Picture picture = mapping.Map(*frame, media::BandSearch::Followed);
            const band::BandReading top = band::ReadBand(picture);
            const std::string name = p.name + ", " + av_get_pix_fmt_name(f.format) + ", " + f.band.name;
            ExpectSameReading(followed.Read(picture, top), band::ReadBandAt(picture, shown, top), name);
            ExpectSameReading(below.Read(picture, top), band::ReadBandAt(picture, below.Geometry(), top),
                              name + ", a code row lower");
        }
    }
}

// A scaler that converts as it scales, as FFmpeg's scale filter does when the next step
// wants 4:2:0: `picture` scaled to width x height straight into BT.709 4:2:0 at video
// levels, `y` rows (even) below the top of a black frame `frameHeight` rows tall.
Frame ScaledTo420(const RgbPicture &picture, int width, int height, int filter, int y, int frameHeight)
{
    Frame frame = NewFrame(AV_PIX_FMT_YUV420P, width, frameHeight);
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> scaler(
        sws_getContext(picture.width, picture.height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, filter,
                       nullptr, nullptr, nullptr),
        sws_freeContext);
    if (!frame || !scaler)
        return nullptr;
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], plane == 0 ? 16 : 128,
                    static_cast<std::size_t>(frame->linesize[plane]) * (plane == 0 ? frameHeight : frameHeight / 2));
    const int *coefficients = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t *source[1] = {&picture.pixels[0].r};
    const int sourceStride[1] = {picture.width * 3};
    std::uint8_t *target[3] = {frame->data[0] + y * frame->linesize[0], frame->data[1] + y / 2 * frame->linesize[1],
                               frame->data[2] + y / 2 * frame->linesize[2]};
    sws_scale(scaler.get(), source, sourceStride, 0, picture.height, target, frame->linesize);
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    return frame;
}

// `frame` through libx264 with `options` and back through FFmpeg's decoder, as a recording carries it.
Frame ThroughX264(const AVFrame &frame, const char *options)
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    const AVCodec *decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (encoder == nullptr || decoder == nullptr)
        return nullptr;
    media::CodecContextHandle encoding(avcodec_alloc_context3(encoder)), decoding(avcodec_alloc_context3(decoder));
    encoding->width = frame.width;
    encoding->height = frame.height;
    encoding->pix_fmt = AV_PIX_FMT_YUV420P;
    encoding->time_base = {1, 60};
    encoding->colorspace = frame.colorspace;
    encoding->color_range = frame.color_range;
    AVDictionary *dictionary = nullptr;
    av_dict_parse_string(&dictionary, options, "=", ":", 0);
    const int opened = avcodec_open2(encoding.get(), encoder, &dictionary);
    av_dict_free(&dictionary);
    if (opened < 0 || avcodec_open2(decoding.get(), decoder, nullptr) < 0)
        return nullptr;
    media::PacketHandle packet(av_packet_alloc());
    avcodec_send_frame(encoding.get(), &frame);
    avcodec_send_frame(encoding.get(), nullptr);
    while (avcodec_receive_packet(encoding.get(), packet.get()) == 0) {
        avcodec_send_packet(decoding.get(), packet.get());
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoding.get(), nullptr);
    Frame decoded(av_frame_alloc());
    return avcodec_receive_frame(decoding.get(), decoded.get()) == 0 ? std::move(decoded) : nullptr;
}

// What recorders make of a scaled band: the scaler's 4:2:0 coded lossily, so each row
// lies up to a few hundredths off what the scaler drew, ringing most where rows change.
struct LossyPresentation {
    std::string name;
    int width, height;  // the picture's
    int shownHeight;    // scaled to, down only
    int filter;
    int y;  // below a black bar this tall (even)

    double Pitch() const { return static_cast<double>(shownHeight) / height; }
};

std::vector<LossyPresentation> LossyPresentations()
{
    return {
        {"x2 bicubic", 192, 96, 192, SWS_BICUBIC, 0},
        {"x1.5 bilinear", 192, 96, 144, SWS_BILINEAR, 0},
        {"x3 lanczos", 192, 96, 288, SWS_LANCZOS, 0},
        {"768 to 1080 rows, bicubic", 256, 128, 180, SWS_BICUBIC, 0},
        // Converting to 4:2:0 as it scales, sharp: a row may take the chroma of the row above.
        {"360 to 768 rows, nearest", 192, 90, 192, SWS_POINT, 0},
        {"x1.5 bicubic below a bar of 60", 192, 192, 288, SWS_BICUBIC, 60},
        {"x2 bicubic below a bar of 20", 192, 96, 192, SWS_BICUBIC, 20},
        // Below one row a code row: 768 to 720 rows, three quarters, a half.
        {"768 to 720 rows, bicubic", 192, 96, 90, SWS_BICUBIC, 0},
        {"x0.75 bilinear", 192, 96, 72, SWS_BILINEAR, 0},
        {"x0.5 lanczos", 192, 96, 48, SWS_LANCZOS, 0},
    };
}

// Encoders' statistics are not the test's output.
[[maybe_unused]] const bool QuietLibraries = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// A lone small frame at crf 23, preset medium, is coded coarser than a recording's frames
// (its chroma lies 0.06 off, where the nearest negatives lie): read where it can be, never
// as another code.
const struct {
    const char *options;
    bool mustRead;
} X264Settings[] = {{"crf=18:preset=ultrafast", true},
                    {"crf=18:preset=medium", true},
                    {"crf=23:preset=ultrafast", true},
                    {"crf=23:preset=medium", false}};

Frame LossilyPresented(const PaintedBand &band, const LossyPresentation &p, const char *x264)
{
    const Frame scaled =
        ScaledTo420(Painted(band, p.width, p.height), p.width, p.shownHeight, p.filter, p.y, p.y + p.shownHeight);
    return scaled ? ThroughX264(*scaled, x264) : nullptr;
}

// Searched for, and read again at the geometry shown as a video's later frames are.
struct LossyReading {
    band::BandReading searched, followed;
};

LossyReading ReadLossy(const AVFrame &frame, const LossyPresentation &p)
{
    media::FrameBand mapping({});
    const band::Picture picture = mapping.Map(frame, media::BandSearch::Anywhere);
    const band::BandReading top = band::ReadBand(picture);
    return {band::ReadBandAnywhere(picture),
            band::ReadBandAt(picture, {static_cast<double>(p.y), p.Pitch(), 0, 0}, top)};
}

TEST(BandGeometry, ALossyRecordingOfAScaledBandReadsItsCode)
{
    std::printf("%-32s %-24s %s\n", "presentation", "x264", "code read: top/pitch, weakest margin");
    int read = 0, shown = 0;
    for (const LossyPresentation &p : LossyPresentations())
        for (const auto &setting : X264Settings) {
            const char *x264 = setting.options;
            std::string line;
            for (Code code : AllCodes) {
                const std::string name = p.name + ", " + x264 + ", " + band::CodeName(code);
                const Frame frame = LossilyPresented({"code", CodeColours(code)}, p, x264);
                ASSERT_TRUE(frame) << name;
                const LossyReading reading = ReadLossy(*frame, p);
                for (const band::BandReading *read : {&reading.searched, &reading.followed}) {
                    if (p.Pitch() >= MinPitchRead && setting.mustRead)
                        EXPECT_EQ(read->code, code) << name << (read == &reading.followed ? ", followed" : "");
                    else
                        EXPECT_TRUE(read->code == code || read->code == Code::None) << name << " read as another code";
                }
                char cell[64];
                std::snprintf(cell, sizeof cell, "%-9s %6.2f/%.3f %.2f  ", band::CodeName(reading.searched.code),
                              reading.searched.geometry.top, reading.searched.geometry.pitch,
                              reading.searched.rows.empty() ? 0 : reading.searched.rows[0].margin);
                line += cell;
                ++shown;
                if (reading.searched.code != code)
                    continue;
                ++read;
                EXPECT_NEAR(reading.searched.geometry.top, p.y, TopTolerance) << name;
                EXPECT_NEAR(reading.searched.geometry.pitch, p.Pitch(), PitchTolerance * p.Pitch()) << name;
            }
            std::printf("%-32s %-24s %s\n", p.name.c_str(), x264, line.c_str());
        }
    std::printf("%d of %d lossily coded codes read\n", read, shown);
}

// Coding noise must not let what is not a code pass for one: each negative through every
// presentation, searched for and read at the geometry shown, one x264 setting in turn.
TEST(BandGeometry, WhatIsNotACodeReadsAsNoneThroughLossyScaling)
{
    int turn = 0;
    for (const LossyPresentation &p : LossyPresentations())
        for (const PaintedBand &negative : Negatives()) {
            const char *x264 = X264Settings[turn++ % std::size(X264Settings)].options;
            const Frame frame = LossilyPresented(negative, p, x264);
            ASSERT_TRUE(frame);
            const LossyReading reading = ReadLossy(*frame, p);
            EXPECT_EQ(reading.searched.code, Code::None) << p.name << ", " << x264 << ", " << negative.name;
            EXPECT_EQ(reading.followed.code, Code::None)
                << p.name << ", " << x264 << ", " << negative.name << ", followed";
        }
}

// A progressive picture woven into an interlaced frame through FFmpeg's vertical lowpass:
// each row blurred with its neighbours in the picture, [1 2 1] / 4 or the complex filter's
// sharper [-1 2 6 2 -1] / 8, so the band's one-pixel rows bleed into each other. The
// filters take Y'CbCr only: RGB reaches them converted, 4:2:0 chroma is blurred as pairs
// where the picture was 4:2:0 before, as rows where it is converted after.
const struct {
    const char *name;
    const char *filter;
    bool linear;
} Lowpasses[] = {{"interlace, linear", "interlace=scan=tff:lowpass=linear", true},
                 {"interlace, complex", "interlace=scan=tff:lowpass=complex", false},
                 {"tinterlace vlpf", "tinterlace=mode=interleave_top:flags=vlpf", true},
                 {"tinterlace cvlpf", "tinterlace=mode=interleave_top:flags=cvlpf", false}};

// Which lowpasses a layout must read through; elsewhere a code may read as none, never as another.
enum class LowpassDemand { Every, LinearOnly, BestEffort };

const struct {
    const char *name;
    const char *before, *after;  // filters about the lowpass
    const char *encoding;
    LowpassDemand demand;
} LowpassLayouts[] = {
    {"rgb24", "", ",format=rgb24", "-c:v ffvhuff", LowpassDemand::Every},
    {"yuv444p", "format=yuv444p,", "", "-c:v ffvhuff", LowpassDemand::Every},
    {"yuv420p after", "format=yuv444p,", ",format=yuv420p", "-c:v ffvhuff", LowpassDemand::LinearOnly},
    {"yuv420p before", "format=yuv420p,", "", "-c:v ffvhuff", LowpassDemand::LinearOnly},
    {"yuv420p before, x264 crf 18", "format=yuv420p,", "", "-c:v libx264 -crf 18", LowpassDemand::BestEffort},
    {"yuv420p before, x264 crf 23", "format=yuv420p,", "", "-c:v libx264 -crf 23", LowpassDemand::BestEffort},
    {"yuv420p after, x264 crf 18", "format=yuv444p,", ",format=yuv420p", "-c:v libx264 -crf 18",
     LowpassDemand::BestEffort},
};

constexpr int LowpassWidth = 160, LowpassHeight = 128;

// `frames` (each `repeats` times, all one size) through `filters` and `encoding` by the
// ffmpeg command, and each frame made read as a still is (searched for) and as a video's
// later frame is (at `shown`).
std::vector<LossyReading> ReadThroughFfmpeg(const std::vector<RgbPicture> &frames, int repeats,
                                            const std::string &filters, const std::string &encoding,
                                            const std::string &name, const band::BandGeometry &shown)
{
    const std::string source = name + ".rgb", made = name + ".mkv";
    {
        std::ofstream out(source, std::ios::binary);
        for (const RgbPicture &picture : frames)
            for (int repeat = 0; repeat < repeats; ++repeat)
                out.write(reinterpret_cast<const char *>(picture.pixels.data()),
                          static_cast<std::streamsize>(picture.pixels.size() * sizeof(Rgb)));
    }
    // One thread: for frames this small, FFmpeg's threads cost far more than they save.
    const std::string command = "ffmpeg -nostdin -v error -y -threads 1 -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(frames.at(0).width) + "x" + std::to_string(frames.at(0).height) + " -framerate 60 -i " + source +
        " -vf '" + filters + "' -threads 1 " + encoding + " " + made;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    media::InputSettings settings;
    settings.allowOutsideFiles = true;
    settings.threads = 1;
    std::vector<LossyReading> readings;
    {
        media::MediaInput input(made, settings);
        band::FollowedGeometry followed(shown);
        while (const AVFrame *frame = input.NextFrame()) {
            media::FrameBand mapping({});
            const band::Picture picture = mapping.Map(*frame, media::BandSearch::Anywhere);
            const band::BandReading top = band::ReadBand(picture);
            readings.push_back({band::ReadBandAnywhere(picture), band::ReadBandAt(picture, shown, top)});
            ExpectSameReading(followed.Read(picture, top), readings.back().followed,
                              name + ", frame " + std::to_string(readings.size()) + " followed");
        }
    }
    std::remove(source.c_str());
    std::remove(made.c_str());
    return readings;
}

// Each band painted over the picture in two frames in turn, so that each woven frame's two
// fields show it, read at its place as one-pixel rows from the top.
std::vector<LossyReading> ReadWoven(const std::vector<PaintedBand> &bands, const std::string &filters,
                                    const std::string &encoding, const std::string &name)
{
    std::vector<RgbPicture> frames;
    for (const PaintedBand &band : bands)
        frames.push_back(Painted(band, LowpassWidth, LowpassHeight));
    return ReadThroughFfmpeg(frames, 2, filters, encoding, name, {0, 1, 0, 0});
}

std::vector<PaintedBand> WrongBandsOfEveryCode()
{
    std::vector<PaintedBand> bands;
    for (Code held : AllCodes)
        for (const PaintedBand &wrong : WrongBands(held))
            bands.push_back({wrong.name, wrong.rows, wrong.top, wrong.share});
    return bands;
}

// Every code, and every wrong band made from each code, through every lowpass in every
// layout: each code reads at pitch 1 from the top, as the whole frame, where its layout's
// chroma is drawn as the lowpass made it; nothing else reads anywhere.
TEST(BandGeometry, AWeaveThroughAVerticalLowpassReadsItsCode)
{
    std::vector<PaintedBand> bands;
    for (Code code : AllCodes)
        bands.push_back({band::CodeName(code), CodeColours(code)});
    const std::vector<PaintedBand> wrong = WrongBandsOfEveryCode();
    bands.insert(bands.end(), wrong.begin(), wrong.end());
    std::printf("%-20s %-30s %s\n", "lowpass", "layout", "codes read (searched/followed), weakest margin");
    int file = 0;
    for (const auto &lowpass : Lowpasses)
        for (const auto &layout : LowpassLayouts) {
            const std::string name = std::string(lowpass.name) + ", " + layout.name;
            const std::vector<LossyReading> readings =
                ReadWoven(bands, std::string(layout.before) + lowpass.filter + layout.after, layout.encoding,
                          "band_geometry_lowpass_" + std::to_string(file++));
            ASSERT_EQ(readings.size(), bands.size()) << name;
            int read = 0;
            double weakest = 1;
            for (std::size_t i = 0; i < bands.size(); ++i) {
                const Code code = i < std::size(AllCodes) ? AllCodes[i] : Code::None;
                for (const band::BandReading *reading : {&readings[i].searched, &readings[i].followed}) {
                    const char *how = reading == &readings[i].searched ? ", searched" : ", followed";
                    const bool mustRead = layout.demand == LowpassDemand::Every ||
                        (layout.demand == LowpassDemand::LinearOnly && lowpass.linear);
                    if (mustRead || code == Code::None)
                        EXPECT_EQ(reading->code, code) << name << ", " << bands[i].name << how;
                    else
                        EXPECT_TRUE(reading->code == code || reading->code == Code::None)
                            << name << ", " << bands[i].name << how << " read as another code";
                    if (code == Code::None || reading->code != code)
                        continue;
                    ++read;
                    for (const band::RowReading &row : reading->rows)
                        weakest = std::min(weakest, row.margin);
                    EXPECT_NEAR(reading->geometry.top, 0, TopTolerance) << name << how;
                    EXPECT_NEAR(reading->geometry.pitch, 1, PitchTolerance) << name << how;
                    EXPECT_EQ(reading->geometry.field, band::BandField::Whole) << name << how;
                }
            }
            std::printf("%-20s %-30s %d of %zu, %.2f\n", lowpass.name, layout.name, read, 2 * std::size(AllCodes),
                        weakest);
        }
}

// A 768-line screen on a PAL capture: scaled to 0.75 rows a code row into 4:2:0, woven
// into fields and coded as fields (each chroma row of one field's rows, the stream saying
// so), or coded as frames (each chroma row of a row pair); each code, then every wrong band
// made from each code, one frame each. Every code reads, searched for and at its place, as
// the whole frame; nothing else reads either way, losslessly and through x264 at crf 18
// (where a yellow row half way to white comes out as the code's own, as x264 codes it in
// any layout, only lossless coding judges it). As frames, each is coded alone: predicted
// from a band one row apart, x264 at crf 18 carries that row of the frame before over into
// a 160x128 frame (a green row half way to yellow came out at Cr -0.080 in its pair, where
// it lies at -0.027 losslessly and the code at -0.089), which no fit of the frame alone
// tells from its code.
TEST(BandGeometry, A420PictureShrunkBelowOneRowReadsItsCodeAndNoWrongBand)
{
    constexpr double Pitch = 0.75;
    constexpr const char *Shrunk = "scale=iw*3/4:ih*3/4:flags=bilinear,";
    const struct {
        const char *name, *filters, *encoding;
        int repeats;  // each band's frames in, two where a weave takes a frame of each field
    } layouts[] = {
        {"fields", "interlace=scan=tff:lowpass=0,scale=interl=1,format=yuv420p",
         "-flags +ildct+ilme -x264-params tff=1", 2},
        {"frames", "format=yuv420p", "-g 1", 1},
    };
    std::vector<PaintedBand> bands;
    for (Code code : AllCodes)
        bands.push_back({band::CodeName(code), CodeColours(code)});
    const std::vector<PaintedBand> wrong = WrongBandsOfEveryCode();
    bands.insert(bands.end(), wrong.begin(), wrong.end());
    std::vector<RgbPicture> frames;
    for (const PaintedBand &painted : bands)
        frames.push_back(Painted(painted, LowpassWidth, LowpassHeight));
    for (const auto &layout : layouts)
        for (const char *coding : {"-qp 0", "-crf 18"}) {
            const std::vector<LossyReading> readings =
                ReadThroughFfmpeg(frames, layout.repeats, std::string(Shrunk) + layout.filters,
                                  std::string("-c:v libx264 -pix_fmt yuv420p ") + layout.encoding + " " + coding,
                                  std::string("band_geometry_pal_") + layout.name, {0, Pitch, 0, 0});
            ASSERT_EQ(readings.size(), bands.size()) << layout.name << ", " << coding;
            const bool lossless = std::string(coding) == "-qp 0";
            for (std::size_t i = 0; i < bands.size(); ++i) {
                const Code code = i < std::size(AllCodes) ? AllCodes[i] : Code::None;
                if (code == Code::None && !lossless && std::string(bands[i].name) == "row 12 half way to white")
                    continue;
                for (const band::BandReading *reading : {&readings[i].searched, &readings[i].followed}) {
                    const std::string name = std::string(bands[i].name) + ", " + layout.name + ", " + coding +
                        (reading == &readings[i].searched ? ", searched" : ", followed");
                    EXPECT_EQ(reading->code, code) << name;
                    if (code == Code::None)
                        continue;
                    EXPECT_NEAR(reading->geometry.top, 0, TopTolerance) << name;
                    EXPECT_NEAR(reading->geometry.pitch, Pitch, PitchTolerance * Pitch) << name;
                    EXPECT_EQ(reading->geometry.field, band::BandField::Whole) << name;
                }
            }
        }
}

// A host's blitter stretching its 360-row surface over a 768-line screen, as Wine's does:
// nearest, each screen row taking source row floor(y * 360 / 768), so code row 0 covers
// three rows and the rest two or three; a screen recorder's top quarter of the screen.
constexpr int SurfaceWidth = 256, SurfaceHeight = 360, ScreenHeight = 768, GrabbedRows = ScreenHeight / 4;

RgbPicture BlitterStretched(const RgbPicture &surface)
{
    RgbPicture screen(surface.width, GrabbedRows);
    for (int y = 0; y < GrabbedRows; ++y)
        for (int x = 0; x < surface.width; ++x)
            screen.at(x, y) =
                surface.pixels[static_cast<std::size_t>(y * SurfaceHeight / ScreenHeight) * surface.width + x];
    return screen;
}

// What the recording then goes through: a plain RGB to 4:2:0 or 4:4:0 conversion (FFmpeg's
// scaler, its chroma of each row pair of the stretched picture), lossless or lossy coding,
// and capture noise. x264's defaults code holds this short coarser than a recording's
// (held 3 frames, the stop and interlace codes' black rows take 0.09 of a red row's Cr;
// held 8, the stop reads): there a code reads where it can, never as another.
const struct {
    const char *name;
    const char *filters;
    const char *encoding;
    bool mustRead;
} CapturePaths[] = {
    {"yuv420p", "format=yuv420p", "-c:v ffv1", true},
    {"yuv440p", "format=yuv440p", "-c:v ffv1", true},
    {"x264 crf 0, yuv420p", "format=yuv420p", "-c:v libx264 -crf 0", true},
    {"x264 medium crf 23, yuv420p", "format=yuv420p", "-c:v libx264 -preset medium -crf 23", false},
    {"x264 crf 10, yuv444p", "format=yuv444p", "-c:v libx264 -crf 10", true},
    {"noise 2, rgb24", "noise=alls=2:allf=t,format=rgb24", "-c:v ffvhuff", true},
    {"noise 2, yuv420p", "noise=alls=2:allf=t,format=yuv420p", "-c:v ffv1", true},
};

// Every code reads, searched for and at the blitter's geometry, through every capture path;
// nothing that is not a code reads anywhere. Each code is held a few frames, as a
// recording holds it, so that a lossy coder predicts frames from frames before them; each
// negative shows for one frame, coded as coarsely as a frame can be.
TEST(BandGeometry, ABlitterStretchedCaptureReadsThroughEveryRecordersPath)
{
    constexpr int Repeats = 3;
    std::vector<PaintedBand> bands;
    std::vector<RgbPicture> frames;
    for (Code code : AllCodes)
        for (int repeat = 0; repeat < Repeats; ++repeat) {
            bands.push_back({band::CodeName(code), CodeColours(code)});
            frames.push_back(BlitterStretched(Painted(bands.back(), SurfaceWidth, SurfaceHeight)));
        }
    for (const PaintedBand &negative : Negatives()) {
        bands.push_back(negative);
        frames.push_back(BlitterStretched(Painted(negative, SurfaceWidth, SurfaceHeight)));
    }
    const double pitch = static_cast<double>(ScreenHeight) / SurfaceHeight;
    // Screen row y shows code row floor(y / pitch): the band's top edge half a row down,
    // as a scaler sampling at row centres would have placed it.
    const band::BandGeometry shown{0.5, pitch, 0, 0};
    std::printf("%-30s %s\n", "capture path", "codes read (searched/followed), weakest margin");
    int file = 0;
    for (const auto &path : CapturePaths) {
        const std::vector<LossyReading> readings = ReadThroughFfmpeg(
            frames, 1, path.filters, path.encoding, "band_geometry_blitter_" + std::to_string(file++), shown);
        ASSERT_EQ(readings.size(), bands.size()) << path.name;
        int read = 0;
        double weakest = 1;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            const Code code = i < Repeats * std::size(AllCodes) ? AllCodes[i / Repeats] : Code::None;
            for (const band::BandReading *reading : {&readings[i].searched, &readings[i].followed}) {
                const char *how = reading == &readings[i].searched ? ", searched" : ", followed";
                if (path.mustRead || code == Code::None)
                    EXPECT_EQ(reading->code, code) << path.name << ", " << bands[i].name << how;
                else
                    EXPECT_TRUE(reading->code == code || reading->code == Code::None)
                        << path.name << ", " << bands[i].name << how << " read as another code";
                if (code == Code::None || reading->code != code)
                    continue;
                ++read;
                for (const band::RowReading &row : reading->rows)
                    weakest = std::min(weakest, row.margin);
                EXPECT_NEAR(reading->geometry.top, shown.top, TopTolerance) << path.name << how;
                EXPECT_NEAR(reading->geometry.pitch, pitch, PitchTolerance * pitch) << path.name << how;
            }
        }
        std::printf("%-30s %d of %zu, %.2f\n", path.name, read, 2 * Repeats * std::size(AllCodes), weakest);
    }
}

// Colour bars at limited levels, as pavhost's scenario picture shows below the band: each
// bar one colour down, so that a coder rings their sharp top edge into the band's last rows.
RgbPicture ColourBars(int width, int height)
{
    constexpr Rgb Bars[] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                            {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = Bars[static_cast<std::size_t>(x) * std::size(Bars) / static_cast<std::size_t>(width)];
    return picture;
}

// A recording's holds over colour bars through x264's defaults, each held after the picture
// alone, as pavhost's holds are: x264 rings the bars into the band's last screen row, which
// is then not one colour across, yet every code reads in nearly every frame of its hold at
// the blitter's geometry; the stop with one of its last rows changed, held as long, reads
// none anywhere.
TEST(BandGeometry, ABlitterStretchedRecordingOverBarsReadsEachHoldThroughX264Defaults)
{
    constexpr int Alone = 4, Held = 20, MostFramesLost = 2;
    const RgbPicture bars = ColourBars(SurfaceWidth, SurfaceHeight);
    std::vector<PaintedBand> bands;
    for (Code code : AllCodes)
        bands.push_back({band::CodeName(code), CodeColours(code)});
    for (const PaintedBand &wrong : WrongBands(Code::Stop))
        for (const char *name : {"row 13 yellow", "row 14 blue", "row 15 yellow"})
            if (std::string(wrong.name) == name)
                bands.push_back({wrong.name, wrong.rows, wrong.top, wrong.share});
    std::vector<RgbPicture> frames;
    for (const PaintedBand &held : bands) {
        frames.insert(frames.end(), Alone, BlitterStretched(bars));
        frames.insert(frames.end(), Held, BlitterStretched(Painted(held, bars)));
    }
    const double pitch = static_cast<double>(ScreenHeight) / SurfaceHeight;
    const band::BandGeometry shown{0.5, pitch, 0, 0};
    const std::vector<LossyReading> readings = ReadThroughFfmpeg(
        frames, 1, "format=yuv420p", "-c:v libx264 -preset medium -crf 23", "band_geometry_bars", shown);
    ASSERT_EQ(readings.size(), frames.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Code code = b < std::size(AllCodes) ? AllCodes[b] : Code::None;
        int read = 0;
        for (std::size_t i = b * (Alone + Held); i < (b + 1) * (Alone + Held); ++i) {
            const Code shownCode = i - b * (Alone + Held) < Alone ? Code::None : code;
            for (const band::BandReading *reading : {&readings[i].searched, &readings[i].followed})
                EXPECT_TRUE(reading->code == shownCode || reading->code == Code::None)
                    << bands[b].name << ", frame " << i << " read as " << band::CodeName(reading->code);
            read += shownCode != Code::None && readings[i].followed.code == shownCode;
        }
        if (code != Code::None) {
            std::printf("%-10s %d of %d frames read at the blitter's geometry\n", bands[b].name, read, Held);
            EXPECT_GE(read, Held - MostFramesLost) << bands[b].name;
        }
    }
}

// Searches are charged by the fits they run, against credit that the frames read earn by
// their pixels: no clock, so which frames are searched is the same however busy the
// machine is. While no band has been found, a frame whose top rows show a stretched band's
// first rows is searched even where the credit is spent, into a debt that stays small: the
// band's first frames read, and an unreadable recording still costs little.
TEST(BandGeometry, FitsAreChargedAgainstPixelsReadIntoALimitedDebtOnly)
{
    auto topRows = [](const RgbPicture &shown) {
        const Frame frame =
            Presented(shown, shown.width, shown.height, SWS_POINT, 0, 0, shown.width, shown.height, AV_PIX_FMT_YUV420P);
        media::FrameBand mapping({});
        return band::ReadBand(mapping.Map(*frame));
    };
    const RgbPicture stretched = BlitterStretched(Painted({"start", CodeColours(Code::Start)}, 256, SurfaceHeight));
    EXPECT_TRUE(band::LooksStretchedFromTheTop(topRows(stretched)));
    EXPECT_FALSE(band::LooksStretchedFromTheTop(topRows(RgbPicture(256, GrabbedRows))))
        << "a black picture's rows are all one colour";
    EXPECT_FALSE(band::LooksStretchedFromTheTop(topRows(Scenery(256, GrabbedRows))));

    using media::SearchBudget;
    constexpr int CreditFits = SearchBudget::MaxCredit / SearchBudget::FitPixels,
                  DebtFits = SearchBudget::MaxDebt / SearchBudget::FitPixels;
    constexpr std::int64_t Frame1080p = 1920 * 1080;
    // A fit's worth of 1080p frames, rounded up.
    constexpr int FramesPerFit = (SearchBudget::FitPixels + Frame1080p - 1) / Frame1080p;
    SearchBudget budget;
    budget.Spend(CreditFits);
    ASSERT_TRUE(budget.Allows()) << "a scan starts with the credit of a few searches";
    budget.Spend(1);
    EXPECT_FALSE(budget.Allows()) << "an ordinary frame waits for the credit";
    EXPECT_TRUE(budget.Allows(true)) << "a band-like frame may run into debt";
    for (int frame = 1; frame < FramesPerFit; ++frame)
        budget.Earn(Frame1080p);
    EXPECT_FALSE(budget.Allows()) << "one frame short of paying for the fit";
    budget.Earn(Frame1080p);
    EXPECT_TRUE(budget.Allows());

    budget.Spend(DebtFits);
    EXPECT_TRUE(budget.Allows(true)) << "a debt of MaxDebt still allows a band-like frame";
    budget.Spend(1);
    EXPECT_FALSE(budget.Allows(true)) << "but no further";

    for (int frame = 0; frame < 100 * FramesPerFit * (CreditFits + DebtFits); ++frame)
        budget.Earn(Frame1080p);
    budget.Spend(CreditFits);
    EXPECT_TRUE(budget.Allows());
    budget.Spend(1);
    EXPECT_FALSE(budget.Allows()) << "credit saved while nothing is searched pays for a few searches only";
}

// A search's cost is its fits. A sky's smooth gradient, each row one colour, is picture and
// not a bar, yet no row below its first steps up as a band's first row does: it runs a
// handful of fits, where trying each row would run hundreds. Below a bar over the same sky,
// the band is fitted and read.
TEST(BandGeometry, ASearchFitsOnlyWhereRowsMayHoldABand)
{
    constexpr int Width = 160, Height = 400, Bar = 40;
    RgbPicture sky(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            sky.at(x, y) = {static_cast<std::uint8_t>(std::min(255, 10 + y)),
                            static_cast<std::uint8_t>(std::min(255, 60 + y * 3 / 4)),
                            static_cast<std::uint8_t>(std::max(0, 250 - y * 3 / 5))};
    RgbPicture boxed = Painted({"start", CodeColours(Code::Start), Bar}, sky);
    for (int y = 0; y < Bar; ++y)
        for (int x = 0; x < Width; ++x)
            boxed.at(x, y) = Black;
    for (const RgbPicture *picture : {&sky, &boxed}) {
        const Frame frame = Presented(*picture, Width, Height, SWS_POINT, 0, 0, Width, Height, AV_PIX_FMT_RGB24);
        media::FrameBand mapping({});
        const band::Picture rows = mapping.Map(*frame, media::BandSearch::Anywhere);
        int fits = 0;
        const band::BandReading reading = band::ReadBandByGeometry(rows, band::ReadBand(rows), &fits);
        if (picture == &sky) {
            EXPECT_EQ(reading.code, Code::None);
            EXPECT_LT(fits, 8) << "the sky alone: its first row only";
        } else {
            EXPECT_EQ(reading.code, Code::Start);
            EXPECT_NEAR(reading.geometry.top, Bar, TopTolerance);
            EXPECT_GT(fits, 0);
        }
    }
}

// A video's frames are searched as deep as a still: below a bar of 60 rows in a picture 300
// rows tall, the band's top edge lies inside the top quarter and its foot below it. Each
// code reads from the first frame of its hold, after frames of picture alone, at its
// geometry, and the picture alone reads as none.
TEST(BandGeometry, AVideosBandReachingBelowTheTopQuarterReadsFromItsFirstFrame)
{
    constexpr int Width = 160, Height = 180, Bar = 60, FrameHeight = 300, Alone = 3, Held = 3;
    auto shown = [&](const RgbPicture &picture) {
        return Presented(picture, Width, Height, SWS_POINT, 0, Bar, Width, FrameHeight, AV_PIX_FMT_YUV420P);
    };
    media::FrameBand reader({});
    for (Code code : {Code::Start, Code::Stop}) {
        const Frame alone = shown(Scenery(Width, Height));
        const Frame held = shown(Painted({band::CodeName(code), CodeColours(code)}, Width, Height));
        for (int frame = 0; frame < Alone + Held; ++frame) {
            const band::BandReading reading = reader.Read(frame < Alone ? *alone : *held, media::BandSearch::Followed);
            const Code expected = frame < Alone ? Code::None : code;
            ASSERT_EQ(reading.code, expected) << band::CodeName(code) << ", frame " << frame;
            if (expected != Code::None) {
                EXPECT_NEAR(reading.geometry.top, Bar, TopTolerance) << band::CodeName(code) << ", frame " << frame;
            }
        }
    }
}

// Where nothing reads, the reading says why, from what it saw: no rows like a band's; a band
// squeezed too small to tell its rows apart; one cut off by the picture's foot (a host
// stretching 360 lines over 768, recorded 32 rows deep); rows like a band's that fit no code,
// with the nearest and the row farthest off. Searched for as a still is, in RGB and 4:2:0,
// and at the top rows alone, as the images-only build reads them.
TEST(BandGeometry, SaysWhyNothingReads)
{
    using band::NoCodeKind;
    const unsigned every = 1u << static_cast<int>(Code::Start) | 1u << static_cast<int>(Code::Interlace) |
        1u << static_cast<int>(Code::Stop);
    const unsigned start = 1u << static_cast<int>(Code::Start);
    RgbPicture plain(160, 90);
    std::fill(plain.pixels.begin(), plain.pixels.end(), Rgb{96, 96, 96});
    const std::vector<Rgb> blue14 = WithRow(CodeColours(Code::Start), 14, Blue);
    const struct {
        const char *name;
        RgbPicture picture;
        int shownHeight, frameHeight;  // scaled to, then cropped to
        int filter;
        bool searched;
        NoCodeKind kind;
        double top, pitch;  // where a band lay (pitch 0: no band)
        unsigned nearest;   // FitsNoCode
        int row;            // FitsNoCode
    } cases[] = {
        {"a plain picture", plain, 90, 90, SWS_POINT, true, NoCodeKind::NoBandRows, 0, 0, 0, -1},
        {"an ordinary picture", Scenery(160, 90), 90, 90, SWS_POINT, true, NoCodeKind::NoBandRows, 0, 0, 0, -1},
        {"a band at 0.4 px a row", Painted({"start", CodeColours(Code::Start)}, 160, 360), 144, 144, SWS_BICUBIC, true,
         NoCodeKind::TooSmall, 0, 0.4, 0, -1},
        {"360 lines over 768, cut at 32 rows", Painted({"start", CodeColours(Code::Start)}, 160, 360), 768, 32,
         SWS_BILINEAR, true, NoCodeKind::CutOff, 0, 768.0 / 360, 0, -1},
        {"row 14 blue", Painted({"row 14 blue", blue14}, 160, 90), 90, 90, SWS_POINT, true, NoCodeKind::FitsNoCode, 0,
         1, every, 14},
        {"row 14 blue, 360 lines over 768", Painted({"row 14 blue", blue14}, 160, 360), 768, 768, SWS_BILINEAR, true,
         NoCodeKind::FitsNoCode, 0, 768.0 / 360, every, 14},
        {"row 8 cyan", Painted({"row 8 cyan", WithRow(CodeColours(Code::Start), 8, Cyan)}, 160, 90), 90, 90, SWS_POINT,
         true, NoCodeKind::FitsNoCode, 0, 1, start, 8},
        {"row 14 blue, the top rows alone", Painted({"row 14 blue", blue14}, 160, 90), 90, 90, SWS_POINT, false,
         NoCodeKind::FitsNoCode, 0, 0, every, 14},
        {"12 rows of a band, the top rows alone", Painted({"start", CodeColours(Code::Start)}, 160, 90), 90, 12,
         SWS_POINT, false, NoCodeKind::CutOff, 0, 1, 0, -1},
    };
    for (const auto &c : cases)
        for (AVPixelFormat format : {AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV420P}) {
            const std::string name = std::string(c.name) + ", " + av_get_pix_fmt_name(format);
            Frame frame = Presented(c.picture, c.picture.width, c.shownHeight, c.filter, 0, 0, c.picture.width,
                                    c.shownHeight, format);
            ASSERT_TRUE(frame) << name;
            frame->height = c.frameHeight;  // cropped at its foot, as FFmpeg's crop filter does
            media::FrameBand mapping({});
            const band::BandReading reading =
                mapping.Read(*frame, c.searched ? media::BandSearch::Anywhere : media::BandSearch::TopRows);
            const band::NoCodeReason &why = reading.why;
            ASSERT_EQ(reading.code, Code::None) << name;
            EXPECT_EQ(why.kind, c.kind) << name;
            if (why.kind != c.kind)
                continue;
            if (c.pitch > 0) {
                EXPECT_NEAR(why.top, c.top, TopTolerance) << name;
                EXPECT_NEAR(why.pitch, c.pitch, 0.05 * c.pitch) << name;
            }
            if (c.kind == NoCodeKind::CutOff) {
                EXPECT_EQ(why.rows, c.frameHeight) << name;
            }
            if (c.kind != NoCodeKind::FitsNoCode)
                continue;
            EXPECT_EQ(why.fitted, c.searched) << name;
            if (c.searched) {
                EXPECT_GT(why.off, 4) << name << ": a row of another colour lies far off";
            }
            if (format == AV_PIX_FMT_RGB24) {
                EXPECT_EQ(why.nearest, c.nearest) << name;
                EXPECT_EQ(why.row, c.row) << name;
                EXPECT_TRUE(c.searched || why.colour == band::Blue.index) << name;
            } else {
                // One chroma sample serves a row pair, and the conversion's filter spreads it
                // over the pairs beside it: the farthest row lies in the wrong row's reach.
                EXPECT_NE(why.nearest, 0u) << name;
                EXPECT_NEAR(why.row, c.row, 2) << name;
            }
        }
}

}  // namespace
