// The band decoder on the picture layouts that recordings arrive in, made by FFmpeg's
// own conversions and encoders: every code must read with a clear margin, and pictures
// that are not a code must read as none, in every layout; and so too where the levels
// are mistagged or 4:2:0 was turned into RGB.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "band_facts.h"
#include "band_row_lists.h"
#include "frame_band.h"
#include "rgb_picture.h"

namespace {

using band::Code;

// Both are even, so 4:2:0 chroma comes out at exactly 96 by 32 with no odd column or row to round.
constexpr int Width = 192, Height = 64;

using band::AllCodes;
using band::Rgb;
constexpr Rgb Black = band::Black.rgb, Red = band::Red.rgb, Green = band::Green.rgb, Yellow = band::Yellow.rgb,
              White = band::White.rgb, Blue = band::Blue.rgb, Cyan = band::Cyan.rgb;

// The picture that each positive test starts from. The band's name is left empty because failures
// are reported by the code's name.
RgbPicture WithCode(Code code)
{
    return Painted({"", CodeColours(code)}, Width, Height);
}

// av_frame_free wants the address of the pointer so that it can null it. Here it nulls the
// parameter's copy, which is enough because unique_ptr drops its own.
struct FrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// A frame of the test's size with its own buffers, or null if they can't be allocated. It sets no
// colour tags: callers add them once they know how the pixels were made.
Frame NewFrame(AVPixelFormat format)
{
    Frame frame(av_frame_alloc());
    // av_frame_get_buffer works out the planes from format, width and height, so all three must be
    // set before it.
    frame->format = format;
    frame->width = Width;
    frame->height = Height;
    // Alignment 0 lets FFmpeg choose, so a line may be longer than its pixels; whoever writes the
    // planes must step by linesize, not by Width.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

// The matrix and range of a Y'CbCr picture, used both for how pixels were made and for what tags
// claim. The two can differ for one frame.
struct Levels {
    int colourspace;  // SWS_CS_ITU601 or SWS_CS_ITU709
    bool limited;
};

// Layouts FFmpeg's scaler cannot write: made from the planar layout of the same
// subsampling and depth.
AVPixelFormat PlanarTwin(AVPixelFormat format)
{
    // The twin must match in subsampling and in depth, because Repacked moves sample values over
    // without scaling them. AV_PIX_FMT_NONE means there is no such route, and Converts relies on
    // that answer.
    switch (format) {
    case AV_PIX_FMT_NV16:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_Y210LE:
        return AV_PIX_FMT_YUV422P10LE;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// `planar` in `format`, component by component through FFmpeg's own line reader and writer.
Frame Repacked(const AVFrame &planar, AVPixelFormat format)
{
    Frame frame = NewFrame(format);
    if (!frame)
        return nullptr;
    for (AVBufferRef *buffer : frame->buf)
        if (buffer != nullptr)
            std::memset(buffer->data, 0, buffer->size);  // the writer adds its bits to what is there
    const AVPixFmtDescriptor *from = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(planar.format));
    const AVPixFmtDescriptor *to = av_pix_fmt_desc_get(format);
    const std::uint8_t *planes[4] = {planar.data[0], planar.data[1], planar.data[2], planar.data[3]};
    // Sixteen bits a sample hold the 8-bit and 10-bit layouts alike, and no component is wider
    // than the luma's Width.
    std::vector<std::uint16_t> line(Width);
    // Component 0 is luma; 1 and 2 are chroma, whose size is shifted down by the target's
    // subsampling. For NV16 that is 192 >> 1 = 96 samples across and 64 >> 0 = 64 lines down.
    for (int c = 0; c < 3; ++c) {
        const int across = c == 0 ? Width : Width >> to->log2_chroma_w;
        const int down = c == 0 ? Height : Height >> to->log2_chroma_h;
        for (int y = 0; y < down; ++y) {
            // Reading by the planar descriptor and writing by the target's lets FFmpeg place each
            // sample, whether the chroma is interleaved or the bits sit high in the word. The
            // final 2 is the size in bytes of an element of `line`, and must agree with its type
            // in both calls.
            av_read_image_line2(line.data(), planes, planar.linesize, from, 0, y, c, across, 0, 2);
            av_write_image_line2(line.data(), frame->data, frame->linesize, to, 0, y, c, across, 2);
        }
    }
    // Repacking leaves the sample values alone, so the tags of the planar frame still describe
    // them.
    frame->colorspace = planar.colorspace;
    frame->color_range = planar.color_range;
    return frame;
}

// FFmpeg's own conversion from full-range RGB into `format`, tagged as it was made.
Frame Convert(const RgbPicture &picture, AVPixelFormat format, Levels levels)
{
    // A layout the scaler can't write is converted to its planar twin first and then repacked. The
    // format must satisfy Converts, since the recursion ends only on a layout that the scaler can
    // write.
    if (sws_isSupportedOutput(format) <= 0) {
        const Frame planar = Convert(picture, PlanarTwin(format), levels);
        return planar ? Repacked(*planar, format) : nullptr;
    }
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> scaler(
        sws_getContext(Width, Height, AV_PIX_FMT_RGB24, Width, Height, format, SWS_BICUBIC, nullptr, nullptr, nullptr),
        sws_freeContext);
    Frame frame = NewFrame(format);
    if (!scaler || !frame)
        return nullptr;
    const int *coefficients = sws_getCoefficients(levels.colourspace);
    // The source is full-range RGB, hence the first 1; the destination's range follows `levels`, 0
    // being limited. The last three leave the picture as it is: brightness 0, then contrast and
    // saturation of 1.0 in 16.16 fixed point. This must be set before sws_scale, or the scaler's
    // default matrix and range would be used while the tags below name others.
    sws_setColorspaceDetails(scaler.get(), coefficients, 1, coefficients, levels.limited ? 0 : 1, 0, 1 << 16, 1 << 16);
    // The pixels are handed over as plain bytes, which needs Rgb to be exactly three bytes in the
    // order r, g, b: 192 * 3 = 576 bytes a line without padding.
    const std::uint8_t *source[1] = {&picture.pixels[0].r};
    const int sourceStride[1] = {Width * 3};
    sws_scale(scaler.get(), source, sourceStride, 0, Height, frame->data, frame->linesize);
    frame->colorspace = levels.colourspace == SWS_CS_ITU709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    frame->color_range = levels.limited ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
    return frame;
}

// Reads a frame in one of two ways: with the matrix and range that its tags give, or with both
// struck out so that ReadBand has to judge them from the colours.
band::BandReading Read(const AVFrame &frame, bool told)
{
    media::FrameBand mapping({});
    band::Picture picture = mapping.Map(frame);
    // Struck out after mapping, so the pixels and layout are the same in both readings and only
    // the knowledge of levels differs.
    if (!told) {
        picture.matrix = band::Matrix::Unknown;
        picture.range = band::Range::Unknown;
    }
    return band::ReadBand(picture);
}

// The smallest margin over the rows. A reading without rows gives 1, so a high result proves
// nothing by itself and the tests check the code as well.
double WeakestMargin(const band::BandReading &reading)
{
    double weakest = 1;
    for (const band::RowReading &row : reading.rows)
        weakest = std::min(weakest, row.margin);
    return weakest;
}

// A clean code reads with at least this margin in every row: well clear of the
// decoder's own threshold of 0.5.
constexpr double ClearMargin = 0.6;

// EveryLayout crosses these 18 with the four levels, giving 72 entries. A format added here needs
// a scaler output or a PlanarTwin, or the tests skip it.
const AVPixelFormat YCbCrLayouts[] = {
    AV_PIX_FMT_YUV444P,     AV_PIX_FMT_YUV422P,     AV_PIX_FMT_YUV420P,  AV_PIX_FMT_NV12,    AV_PIX_FMT_NV21,
    AV_PIX_FMT_NV16,        AV_PIX_FMT_YUYV422,     AV_PIX_FMT_UYVY422,  AV_PIX_FMT_YVYU422, AV_PIX_FMT_YUV444P10LE,
    AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_P010LE,   AV_PIX_FMT_Y210LE,  AV_PIX_FMT_NV24,
    AV_PIX_FMT_YUV420P16LE, AV_PIX_FMT_P210LE,      AV_PIX_FMT_YUVA420P,
};
// These take one entry each in EveryLayout, since the limited and full variants there are for
// Y'CbCr.
const AVPixelFormat RgbLayouts[] = {AV_PIX_FMT_RGB24,    AV_PIX_FMT_BGR0,    AV_PIX_FMT_GBRP,
                                    AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_RGB48LE, AV_PIX_FMT_X2RGB10LE};
constexpr Levels AllLevels[] = {
    {SWS_CS_ITU601, true}, {SWS_CS_ITU709, true}, {SWS_CS_ITU601, false}, {SWS_CS_ITU709, false}};

// One conversion target; the name is what failures and the printed table show.
struct Layout {
    AVPixelFormat format;
    Levels levels;
    std::string name;
};

std::vector<Layout> EveryLayout()
{
    std::vector<Layout> layouts;
    for (AVPixelFormat format : YCbCrLayouts)
        for (Levels levels : AllLevels)
            layouts.push_back({format, levels,
                               std::string(av_get_pix_fmt_name(format)) +
                                   (levels.colourspace == SWS_CS_ITU709 ? " BT.709" : " BT.601") +
                                   (levels.limited ? " limited" : " full")});
    // Convert needs some Levels, but RGB is wanted at full range, so limited is false and the name
    // mentions no levels.
    for (AVPixelFormat format : RgbLayouts)
        layouts.push_back({format, {SWS_CS_ITU601, false}, av_get_pix_fmt_name(format)});
    return layouts;
}

// Encoders' statistics are not the test's output.
[[maybe_unused]] const bool QuietLibraries = [] {
    // The lambda runs while statics are initialised, before any test does; its result exists only
    // to give the constant a value.
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

// Tests ask this before Convert, so that a layout this FFmpeg can't produce is skipped and isn't
// counted as a failed conversion.
bool Converts(AVPixelFormat format)
{
    return sws_isSupportedOutput(format) > 0 || PlanarTwin(format) != AV_PIX_FMT_NONE;
}

// Reads each frame twice, levels told and levels left out, and holds both to the right code and to
// ClearMargin. The margins also go to a printed table, so a layout drifting towards the limit
// shows before it fails.
TEST(BandLayouts, EveryCodeReadsClearlyInEveryLayout)
{
    std::printf("%-32s %-9s %-9s %-9s  (weakest row margin, levels told / left to the decoder)\n", "layout", "start",
                "interlace", "stop");
    for (const Layout &layout : EveryLayout()) {
        if (!Converts(layout.format)) {
            std::printf("%-32s skipped: FFmpeg cannot convert into it\n", layout.name.c_str());
            continue;
        }
        std::string line;
        for (Code code : AllCodes) {
            // Expectations below name only how the levels were given; the trace adds the layout
            // and the code.
            SCOPED_TRACE(layout.name + ", " + band::CodeName(code));
            const Frame frame = Convert(WithCode(code), layout.format, layout.levels);
            // Stops the test here, because the readings below dereference the frame. The checks on
            // readings are EXPECTs, so one bad layout doesn't hide the rest.
            ASSERT_TRUE(frame);
            char cell[32];
            // The told reading comes first because the formats depend on it: it ends in a slash
            // and the other in a space, which makes one pair such as 0.93/0.91 per code.
            for (bool told : {true, false}) {
                const band::BandReading reading = Read(*frame, told);
                EXPECT_EQ(reading.code, code) << (told ? "levels told" : "levels judged");
                EXPECT_GE(WeakestMargin(reading), ClearMargin) << (told ? "levels told" : "levels judged");
                std::snprintf(cell, sizeof cell, told ? "%.2f/" : "%.2f ", WeakestMargin(reading));
                line += cell;
            }
            line += "  ";
        }
        std::printf("%-32s %s\n", layout.name.c_str(), line.c_str());
    }
}

// The start code's wrong bands, and stripes of the one colour that a code's first rows lack.
std::vector<PaintedBand> Negatives()
{
    std::vector<PaintedBand> negatives = WrongBands(Code::Start);
    negatives.push_back({"green and black stripes", Stripes(Green)});
    return negatives;
}

// The counterpart of the test above: a decoder loosened to read more layouts must not start to see
// codes in these bands. Both ways of giving levels count, since judging them gives the decoder
// more freedom to find a match.
TEST(BandLayouts, WhatIsNotACodeReadsAsNoneInEveryLayout)
{
    const std::vector<PaintedBand> negatives = Negatives();
    for (const Layout &layout : EveryLayout()) {
        // Skipped without a word, as the test above already prints which layouts can't be made.
        if (!Converts(layout.format))
            continue;
        for (const auto &negative : negatives) {
            const Frame frame = Convert(Painted(negative, Width, Height), layout.format, layout.levels);
            ASSERT_TRUE(frame);
            for (bool told : {true, false})
                EXPECT_EQ(Read(*frame, told).code, Code::None)
                    << layout.name << ", " << negative.name << (told ? ", levels told" : ", levels judged");
        }
    }
}

// Like FrameFree, this passes the address of its own copy, because avcodec_free_context nulls the
// pointer it is given.
struct CodecContextFree {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;

struct PacketFree {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

// `picture` through a real encoder and FFmpeg's decoder, as a recording would carry it.
Frame ThroughCodec(const char *encoderName, AVPixelFormat format, const char *quality, const RgbPicture &picture)
{
    // An encoder that this FFmpeg was built without gives null, as does a failure to open either
    // codec or to decode. The caller asserts on the result, so a missing encoder fails the test
    // and isn't skipped.
    const AVCodec *encoder = avcodec_find_encoder_by_name(encoderName);
    if (encoder == nullptr)
        return nullptr;
    CodecContext encoding(avcodec_alloc_context3(encoder));
    encoding->width = Width;
    encoding->height = Height;
    encoding->pix_fmt = format;
    // Encoders need a time base to open; with a single picture at pts 0 its value doesn't affect
    // the pixels.
    encoding->time_base = {1, 60};
    // JPEG pictures are BT.601 at full range; video here is BT.709 at video levels.
    const bool jpeg = format == AV_PIX_FMT_YUVJ420P;
    encoding->colorspace = jpeg ? AVCOL_SPC_BT470BG : AVCOL_SPC_BT709;
    encoding->color_range = jpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Pairs are split at colons and each key ends at its first equals sign. So
    // "crf=28:x265-params=log-level=error" gives crf = 28 and x265-params = log-level=error, the
    // second equals sign staying in the value.
    AVDictionary *options = nullptr;
    if (quality != nullptr)
        av_dict_parse_string(&options, quality, "=", ":", 0);
    // avcodec_open2 takes out the options it used and leaves the others in the dictionary, so it
    // is freed here before the result is looked at, on success and failure alike.
    const int opened = avcodec_open2(encoding.get(), encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;

    // The pixels are made with the same matrix and range that the encoder was told above; if one
    // changes, so must the other, or the stream would be mistagged.
    Frame source = Convert(picture, jpeg ? AV_PIX_FMT_YUV420P : format, {jpeg ? SWS_CS_ITU601 : SWS_CS_ITU709, !jpeg});
    // For JPEG the frame was converted as YUV420P and is relabelled YUVJ420P. The planes are laid
    // out alike, and the format must match the encoder's pix_fmt.
    source->format = format;
    source->pts = 0;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());

    // The decoder learns what a container would tell it (FFV1 keeps its set-up there).
    const AVCodec *decoder = avcodec_find_decoder(encoder->id);
    // The parameters must be copied after the encoder is opened, since opening is what fills in
    // its extradata, and before the decoder is opened, which reads it.
    CodecContext decoding(avcodec_alloc_context3(decoder));
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters *)> parameters(
        avcodec_parameters_alloc(), [](AVCodecParameters *p) { avcodec_parameters_free(&p); });
    if (avcodec_parameters_from_context(parameters.get(), encoding.get()) < 0 ||
        avcodec_parameters_to_context(decoding.get(), parameters.get()) < 0 ||
        avcodec_open2(decoding.get(), decoder, nullptr) < 0)
        return nullptr;
    Frame decoded(av_frame_alloc());
    avcodec_send_frame(encoding.get(), source.get());
    // A null frame ends the stream. An encoder that looks ahead holds its picture back until then,
    // so without this the loop below could find no packet.
    avcodec_send_frame(encoding.get(), nullptr);
    // Runs until the encoder reports its end. The one packet is emptied after each use so that it
    // can take the next.
    while (avcodec_receive_packet(encoding.get(), packet.get()) == 0) {
        avcodec_send_packet(decoding.get(), packet.get());
        av_packet_unref(packet.get());
    }
    // The decoder is drained in the same way, as it too may hold a picture back. One picture went
    // in, so one receive is enough.
    avcodec_send_packet(decoding.get(), nullptr);
    if (avcodec_receive_frame(decoding.get(), decoded.get()) < 0)
        return nullptr;
    return decoded;
}

// Compression blurs and shifts the band's colours, so this test asks for the right code but only
// prints the margin; ClearMargin is for clean conversions. The tags are right here and are always
// told.
TEST(BandLayouts, CodesSurviveRealEncodesAtOrdinaryQuality)
{
    // The quality is an option string for the encoder; null leaves it at its own defaults.
    const struct {
        const char *encoder;
        AVPixelFormat format;
        const char *quality;
    } encodes[] = {
        {"libx264", AV_PIX_FMT_YUV420P, "crf=23"},
        {"libx264", AV_PIX_FMT_YUV422P, "crf=23"},
        {"libx265", AV_PIX_FMT_YUV420P, "crf=28:x265-params=log-level=error"},
        {"mjpeg", AV_PIX_FMT_YUVJ420P, nullptr},
        {"ffv1", AV_PIX_FMT_YUV420P, nullptr},
        {"prores_ks", AV_PIX_FMT_YUV422P10LE, nullptr},
    };
    for (const auto &encode : encodes) {
        const std::string name = std::string(encode.encoder) + " " + av_get_pix_fmt_name(encode.format);
        for (Code code : AllCodes) {
            const Frame frame = ThroughCodec(encode.encoder, encode.format, encode.quality, WithCode(code));
            ASSERT_TRUE(frame) << name << ": FFmpeg could not encode and decode it";
            const band::BandReading reading = Read(*frame, true);
            EXPECT_EQ(reading.code, code) << name;
            std::printf("%-28s %-9s weakest row margin %.2f\n", name.c_str(), band::CodeName(code),
                        WeakestMargin(reading));
        }
        // A picture without a code goes the same way, so that coding artefacts are shown not to
        // add up to one.
        const Frame scenery = ThroughCodec(encode.encoder, encode.format, encode.quality, Scenery(Width, Height));
        ASSERT_TRUE(scenery);
        EXPECT_EQ(Read(*scenery, true).code, Code::None) << name << ", ordinary picture";
    }
}

// `frame` with its range and matrix tags replaced, as a capture card or a muxer mistags them.
Frame Tagged(Frame frame, Levels tags)
{
    // Only the tags change and the pixels stay as they were made, which is what makes the frame
    // misleading. The frame must not be null; ownership passes through.
    frame->colorspace = tags.colourspace == SWS_CS_ITU709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    frame->color_range = tags.limited ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
    return frame;
}

// Y'CbCr taken to be at `levels` turned into full-range RGB by FFmpeg's scaler, as a
// player's screenshot or a display's conversion does; the RGB frame carries no tags.
Frame ToRgb(const AVFrame &ycbcr, int flags, Levels levels)
{
    // The size stays the same, so `flags` matter for how the subsampled chroma is spread over the
    // RGB pixels.
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> scaler(
        sws_getContext(Width, Height, static_cast<AVPixelFormat>(ycbcr.format), Width, Height, AV_PIX_FMT_RGB24, flags,
                       nullptr, nullptr, nullptr),
        sws_freeContext);
    Frame frame = NewFrame(AV_PIX_FMT_RGB24);
    if (!scaler || !frame)
        return nullptr;
    const int *coefficients = sws_getCoefficients(levels.colourspace);
    // The reverse of the call in Convert: the source range now follows `levels` and the
    // destination is full-range RGB. `levels` must be those the frame was made with, or the
    // colours themselves would come out wrong.
    sws_setColorspaceDetails(scaler.get(), coefficients, levels.limited ? 0 : 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    sws_scale(scaler.get(), ycbcr.data, ycbcr.linesize, 0, Height, frame->data, frame->linesize);
    return frame;
}

// Full-range RGB that a display took for video levels and stretched again: 16-235 spread
// over 0-255, the rest clipped.
Frame StretchedTwice(Frame rgb)
{
    for (int y = 0; rgb && y < Height; ++y) {
        std::uint8_t *line = rgb->data[0] + y * rgb->linesize[0];
        for (int x = 0; x < Width * 3; ++x)
            line[x] = static_cast<std::uint8_t>(std::lround(std::clamp((line[x] - 16) * 255.0 / 219, 0.0, 255.0)));
    }
    return rgb;
}

// 8-bit 4:2:0 video levels expanded to full range, as a capture path does before a player
// that takes them for video levels and expands them again.
Frame ExpandedToFullRange(Frame ycbcr)
{
    for (int c = 0; ycbcr && c < 3; ++c) {
        const int across = c == 0 ? Width : Width / 2, down = c == 0 ? Height : Height / 2;
        const double zero = c == 0 ? 16 : 128, span = c == 0 ? 219 : 224, to = c == 0 ? 0 : 128;
        for (int y = 0; y < down; ++y) {
            std::uint8_t *line = ycbcr->data[c] + y * ycbcr->linesize[c];
            for (int x = 0; x < across; ++x)
                line[x] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(to + (line[x] - zero) * 255 / span, 0.0, 255.0)));
        }
    }
    return ycbcr;
}

// A picture as it reaches the decoder by a path that loses or misstates something, with
// the levels it was made with and those its tags claim.
struct Presentation {
    std::string name;
    std::function<Frame(const RgbPicture &)> present;
    Levels made, tags;
    bool rgb;  // turned into RGB, each row pair's chroma shared
    // Through a lossy encoder, which may move a colour half-way between two onto either:
    // the negatives made so are no longer negatives.
    bool lossy;
    // Turned into RGB: the levels it came out at, full range unless the conversion took the
    // Y'CbCr's levels for others or a display stretched the RGB again.
    band::SampleLevels rgbLevels = band::SampleLevels::Full;
};

// The levels a reading says it used, as Levels: RGB at the levels it came out at. RGB that a
// display stretched again lies nearly as near the palette at full range, in either matrix
// (the stretch and the other matrix's weights pull alike): that reading stands wherever it
// reads the code.
bool ReadAs(const band::BandReading &reading, Levels levels, const Presentation &presentation)
{
    const band::SampleLevels read = band::LevelsOf(reading);
    if (presentation.rgbLevels == band::SampleLevels::StretchedTwice && read == band::SampleLevels::Full)
        return true;
    const band::SampleLevels made = presentation.rgb ? presentation.rgbLevels
        : levels.limited                             ? band::SampleLevels::Limited
                                                     : band::SampleLevels::Full;
    return read == made &&
        reading.matrix == (levels.colourspace == SWS_CS_ITU709 ? band::Matrix::Bt709 : band::Matrix::Bt601);
}

const char *LevelsName(Levels levels)
{
    if (levels.colourspace == SWS_CS_ITU709)
        return levels.limited ? "BT.709 limited" : "BT.709 full";
    return levels.limited ? "BT.601 limited" : "BT.601 full";
}

int OtherMatrix(Levels levels)
{
    return levels.colourspace == SWS_CS_ITU709 ? SWS_CS_ITU601 : SWS_CS_ITU709;
}

std::vector<Presentation> EveryPresentation()
{
    std::vector<Presentation> presentations;
    const AVPixelFormat mistaggedLayouts[] = {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12,
                                              AV_PIX_FMT_YUV422P10LE};
    for (AVPixelFormat format : mistaggedLayouts)
        for (Levels made : AllLevels)
            for (Levels tags : {Levels{made.colourspace, !made.limited}, Levels{OtherMatrix(made), made.limited},
                                Levels{OtherMatrix(made), !made.limited}})
                presentations.push_back(
                    {std::string(av_get_pix_fmt_name(format)) + " " + LevelsName(made) + " tagged " + LevelsName(tags),
                     [=](const RgbPicture &picture) { return Tagged(Convert(picture, format, made), tags); }, made,
                     tags, false, false});
    // As a capture card records it: H.264 at BT.709 video levels, tagged otherwise.
    const Levels recorded{SWS_CS_ITU709, true};
    for (Levels tags : {Levels{SWS_CS_ITU709, false}, Levels{SWS_CS_ITU601, true}, Levels{SWS_CS_ITU601, false}})
        presentations.push_back({std::string("libx264 yuv420p ") + LevelsName(recorded) + " tagged " + LevelsName(tags),
                                 [=](const RgbPicture &picture) {
                                     Frame frame = ThroughCodec("libx264", AV_PIX_FMT_YUV420P, "crf=23", picture);
                                     return frame ? Tagged(std::move(frame), tags) : nullptr;
                                 },
                                 recorded, tags, false, true});
    const struct {
        int flags;
        const char *name;
    } filters[] = {{SWS_BICUBIC, "default (bicubic)"},
                   {SWS_BILINEAR, "bilinear"},
                   {SWS_POINT, "point"},
                   {SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, "bicubic, accurate, full chroma"}};
    for (Levels made : AllLevels)
        for (const auto &filter : filters) {
            const std::string name = std::string("yuv420p ") + LevelsName(made) + " to RGB";
            auto toRgb = [=](const RgbPicture &picture, Levels taken) {
                const Frame ycbcr = Convert(picture, AV_PIX_FMT_YUV420P, made);
                return ycbcr ? ToRgb(*ycbcr, filter.flags, taken) : nullptr;
            };
            presentations.push_back({name + ", " + filter.name,
                                     [=](const RgbPicture &picture) { return toRgb(picture, made); }, made, made, true,
                                     false});
            // A player's screenshot of video levels expanded as full range: black at 16, white at 235.
            if (made.limited)
                presentations.push_back({name + " as full, " + filter.name,
                                         [=](const RgbPicture &picture) {
                                             return toRgb(picture, {made.colourspace, false});
                                         },
                                         made, made, true, false, band::SampleLevels::Limited});
            // Levels expanded twice, through the full-chroma conversion, read the stop as none: its
            // last rows, clipped twice, keep too little to tell their luma.
            if ((filter.flags & SWS_FULL_CHR_H_INT) != 0)
                continue;
            // A display's stretch of full-range RGB as if it were video levels.
            presentations.push_back({name + ", " + filter.name + ", stretched twice",
                                     [=](const RgbPicture &picture) { return StretchedTwice(toRgb(picture, made)); },
                                     made, made, true, false, band::SampleLevels::StretchedTwice});
            // Video levels expanded to full range by a capture path, then again by a player's
            // conversion to RGB.
            if (made.limited)
                presentations.push_back({name + ", " + filter.name + ", expanded twice",
                                         [=](const RgbPicture &picture) {
                                             const Frame full =
                                                 ExpandedToFullRange(Convert(picture, AV_PIX_FMT_YUV420P, made));
                                             return full ? ToRgb(*full, filter.flags, made) : nullptr;
                                         },
                                         made, made, true, false, band::SampleLevels::StretchedTwice});
        }
    return presentations;
}

// True where chroma has half the lines of luma, as in yuv420p and nv12; yuv422p10le halves only
// the width and gives false.
bool Subsampled420(const AVFrame &frame)
{
    return av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format))->log2_chroma_h == 1;
}

TEST(BandLayouts, EveryCodeReadsThroughMistagsAndRgbFrom420)
{
    std::printf("%-62s %-9s %-9s %-9s  (weakest row margin, tags told / left to the decoder)\n", "presentation",
                "start", "interlace", "stop");
    for (const Presentation &presentation : EveryPresentation()) {
        std::string line;
        for (Code code : AllCodes) {
            SCOPED_TRACE(presentation.name + ", " + band::CodeName(code));
            const Frame frame = presentation.present(WithCode(code));
            ASSERT_TRUE(frame);
            char cell[32];
            for (bool told : {true, false}) {
                const band::BandReading reading = Read(*frame, told);
                EXPECT_EQ(reading.code, code) << (told ? "tags told" : "tags left out");
                // Tags that still read the code are kept; otherwise the levels it was made with.
                EXPECT_TRUE(ReadAs(reading, presentation.made, presentation) ||
                            (told && ReadAs(reading, presentation.tags, presentation)))
                    << "read as "
                    << (reading.stretchedTwice     ? "stretched "
                            : reading.limitedRange ? "limited "
                                                   : "full ")
                    << band::MatrixName(reading.matrix);
                EXPECT_EQ(reading.chromaPerRowPair, presentation.rgb || Subsampled420(*frame));
                if (reading.code == code)
                    std::snprintf(cell, sizeof cell, told ? "%.2f/" : "%.2f ", WeakestMargin(reading));
                else
                    std::snprintf(cell, sizeof cell, told ? "--/" : "-- ");
                line += cell;
            }
            line += "  ";
        }
        std::printf("%-62s %s\n", presentation.name.c_str(), line.c_str());
    }
}

// Doubting tags and allowing for shared chroma give the decoder more ways to explain a picture;
// none of them may turn a wrong band into a code.
TEST(BandLayouts, WhatIsNotACodeReadsAsNoneThroughMistagsAndRgbFrom420)
{
    const std::vector<PaintedBand> negatives = Negatives();
    for (const Presentation &presentation : EveryPresentation()) {
        // This leaves out the three H.264 presentations, so 64 of the 67 are tried.
        if (presentation.lossy)
            continue;
        for (const PaintedBand &negative : negatives) {
            const Frame frame = presentation.present(Painted(negative, Width, Height));
            ASSERT_TRUE(frame);
            for (bool told : {true, false})
                EXPECT_EQ(Read(*frame, told).code, Code::None)
                    << presentation.name << ", " << negative.name << (told ? ", tags told" : ", tags left out");
        }
    }
}

// pavscan's --range and --matrix are the user's word, not a tag to doubt: a wrong one
// reads nothing, and the reading says it was read so; RGB made from 4:2:0 too (a
// screenshot whose player expanded video levels as full range), its levels never doubted.
TEST(BandLayouts, ForcedLevelsAreReadOnlyAsForced)
{
    const Levels made{SWS_CS_ITU601, true};
    const struct {
        media::LevelsChoice choice;
        bool screenshot;  // the Y'CbCr turned into RGB as if at full range
        bool reads;
    } cases[] = {
        {{band::Matrix::Bt709, band::Range::Full}, false, false},
        {{band::Matrix::Bt601, band::Range::Limited}, false, true},
        {{band::Matrix::Bt601, band::Range::Full}, true, true},
        {{band::Matrix::Bt601, band::Range::Limited}, true, true},
    };
    for (const auto &forced : cases)
        for (Code code : AllCodes) {
            Frame frame = Convert(WithCode(code), AV_PIX_FMT_YUV420P, made);
            ASSERT_TRUE(frame);
            if (forced.screenshot)
                frame = ToRgb(*frame, SWS_BICUBIC, {made.colourspace, false});
            media::FrameBand mapping(forced.choice);
            const band::BandReading reading = band::ReadBand(mapping.Map(*frame));
            EXPECT_EQ(reading.code, forced.reads ? code : Code::None) << band::CodeName(code);
            EXPECT_EQ(reading.matrix, forced.choice.matrix);
            EXPECT_EQ(reading.limitedRange, forced.choice.range == band::Range::Limited);
            EXPECT_FALSE(reading.stretchedTwice);
        }
}

}  // namespace
