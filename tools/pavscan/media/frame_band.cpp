#include "frame_band.h"

#include <algorithm>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "decoder/palette.h"
#include "media_input.h"

namespace media {

namespace {

// Layouts the decoder cannot take as they are.
constexpr std::uint64_t ConvertedFlags = AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                                         AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER;

// The decoder pairs rows for 4:2:0 but takes no coarser chroma down the picture.
constexpr int MaxChromaShiftX = 2, MaxChromaShiftY = 1;

int SampleBytes(const AVComponentDescriptor &component)
{
    return (component.shift + component.depth + 7) / 8;
}

// CIE XYZ has three components and no RGB flag, yet is not Y'CbCr.
bool IsXyz(AVPixelFormat format)
{
    return format == AV_PIX_FMT_XYZ12LE || format == AV_PIX_FMT_XYZ12BE;
}

bool ReadsInPlace(AVPixelFormat format)
{
    const AVPixFmtDescriptor *layout = av_pix_fmt_desc_get(format);
    if (layout == nullptr || (layout->flags & ConvertedFlags) != 0 || layout->nb_components < 3 || IsXyz(format) ||
        layout->log2_chroma_w > MaxChromaShiftX || layout->log2_chroma_h > MaxChromaShiftY)
        return false;
    for (int i = 0; i < 3; ++i) {
        const AVComponentDescriptor &component = layout->comp[i];
        if (component.depth != layout->comp[0].depth || component.depth < 8 || component.depth > 16 ||
            SampleBytes(component) > 2)
            return false;
    }
    return true;
}

// What the rows are converted to: the same layout in little-endian byte order where that
// reads in place, which keeps Y'CbCr and its chroma as they are; otherwise packed RGB of
// 8 or 16 bits a sample, whichever keeps the source's precision.
AVPixelFormat ConversionTarget(AVPixelFormat source)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(source);
    if ((layout.flags & AV_PIX_FMT_FLAG_BE) != 0) {
        const AVPixelFormat twin = av_pix_fmt_swap_endianness(source);
        if (twin != AV_PIX_FMT_NONE && ReadsInPlace(twin))
            return twin;
    }
    return layout.comp[0].depth > 8 ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24;
}

bool IsFullRangeLayout(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

// A C enum field as the int a stream set it to: FFmpeg copies values straight from the
// input, and C++ may not load a value outside the enumerators' range as the enum.
template <typename Enum>
int FieldValue(const Enum &field)
{
    int value = 0;
    static_assert(sizeof field == sizeof value, "FFmpeg's enums are int-sized");
    std::memcpy(&value, &field, sizeof value);
    return value;
}

band::Range FrameRange(const AVFrame &frame)
{
    const int range = FieldValue(frame.color_range);
    if (range == AVCOL_RANGE_MPEG)
        return band::Range::Limited;
    if (range == AVCOL_RANGE_JPEG || IsFullRangeLayout(static_cast<AVPixelFormat>(frame.format)))
        return band::Range::Full;
    return band::Range::Unknown;
}

band::Matrix FrameMatrix(const AVFrame &frame)
{
    switch (FieldValue(frame.colorspace)) {
    case AVCOL_SPC_BT709:
        return band::Matrix::Bt709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return band::Matrix::Bt601;
    default:
        return band::Matrix::Unknown;
    }
}

bool IsYCbCr(AVPixelFormat format)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    return (layout.flags & AV_PIX_FMT_FLAG_RGB) == 0 && layout.nb_components >= 3 && !IsXyz(format);
}

// Where the samples of a picture of a layout that reads in place lie.
band::Picture Describe(AVPixelFormat format, const std::uint8_t *const planes[], const int strides[], int width,
                       int rows)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    band::Picture picture{};
    picture.model = IsYCbCr(format) ? band::ColourModel::YCbCr : band::ColourModel::Rgb;
    for (int i = 0; i < 3; ++i) {
        const AVComponentDescriptor &component = layout.comp[i];
        picture.components[i] = {planes[component.plane] + component.offset, strides[component.plane],
                                 component.step, SampleBytes(component), component.shift};
    }
    picture.width = width;
    picture.rows = rows;
    picture.depth = layout.comp[0].depth;
    const bool ycbcr = picture.model == band::ColourModel::YCbCr;
    picture.chromaShiftX = ycbcr ? layout.log2_chroma_w : 0;
    picture.chromaShiftY = ycbcr ? layout.log2_chroma_h : 0;
    return picture;
}

}  // namespace

FrameBand::FrameBand(const LevelsChoice &choice) : choice_(choice)
{
}

FrameBand::~FrameBand()
{
    sws_freeContext(converter_);
}

band::Picture FrameBand::Map(const AVFrame &frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (av_pix_fmt_desc_get(format) == nullptr)
        throw InputError(Failure::NotReadable, "not a readable picture: it has no pixel format");
    const int rows = std::min(frame.height, band::BandRows);
    band::Picture picture = ReadsInPlace(format) ? Describe(format, frame.data, frame.linesize, frame.width, rows)
                                                 : Convert(frame, rows);
    const band::Matrix matrix = choice_.matrix != band::Matrix::Unknown ? choice_.matrix : FrameMatrix(frame);
    const band::Range range = choice_.range != band::Range::Unknown ? choice_.range : FrameRange(frame);
    // Y'CbCr converted to RGB comes out at full range, in no matrix.
    const bool madeRgb = IsYCbCr(format) && picture.model == band::ColourModel::Rgb;
    picture.matrix = picture.model == band::ColourModel::YCbCr ? matrix : band::Matrix::Unknown;
    picture.range = madeRgb ? band::Range::Full : range;
    return picture;
}

// The frame's top rows only, in ConversionTarget's layout.
band::Picture FrameBand::Convert(const AVFrame &frame, int rows)
{
    const auto source = static_cast<AVPixelFormat>(frame.format);
    const AVPixelFormat target = ConversionTarget(source);
    converter_ = sws_isSupportedInput(source) == 0
                     ? nullptr
                     : sws_getCachedContext(converter_, frame.width, rows, source, frame.width, rows, target,
                                            SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (converter_ == nullptr)
        throw InputError(Failure::NotReadable, std::string("not a readable picture: pixel format ") +
                                                   av_get_pix_fmt_name(source) + " cannot be converted");
    if (IsYCbCr(source) && !IsYCbCr(target)) {
        const band::Matrix matrix = choice_.matrix != band::Matrix::Unknown ? choice_.matrix : FrameMatrix(frame);
        const band::Range range = choice_.range != band::Range::Unknown ? choice_.range : FrameRange(frame);
        const int *coefficients = sws_getCoefficients(matrix == band::Matrix::Bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
        sws_setColorspaceDetails(converter_, coefficients, range == band::Range::Full, coefficients, 1, 0, 1 << 16,
                                 1 << 16);
    }

    std::uint8_t *planes[4] = {};
    int strides[4] = {};
    const int size = av_image_get_buffer_size(target, frame.width, rows, 1);
    if (size < 0)
        throw InputError(Failure::NotReadable, "not a readable picture: its rows cannot be converted");
    converted_.assign(static_cast<std::size_t>(size), 0);
    av_image_fill_arrays(planes, strides, converted_.data(), target, frame.width, rows, 1);
    sws_scale(converter_, frame.data, frame.linesize, 0, rows, planes, strides);
    return Describe(target, planes, strides, frame.width, rows);
}

}  // namespace media
