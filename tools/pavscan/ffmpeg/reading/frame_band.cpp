#include "frame_band.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "band_geometry.h"
#include "band_geometry_text.h"
#include "palette.h"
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

bool IsYCbCr(AVPixelFormat format)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    return (layout.flags & AV_PIX_FMT_FLAG_RGB) == 0 && layout.nb_components >= 3 && !IsXyz(format);
}

// Layouts of samples the decoder reads; whether they lie inside the frame is for LinesHold
// and FrameHolds to prove.
bool DecoderTakes(AVPixelFormat format)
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

// Y'CbCr chroma is read at its subsampling, rounded up, as band::ReadBand counts it;
// everything else at full resolution.
bool Subsampled(AVPixelFormat format, int component)
{
    return component > 0 && IsYCbCr(format);
}

// From a line's start to the end of the last sample of `component` read in it.
std::int64_t LineReach(AVPixelFormat format, int component, int width)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    const int shift = Subsampled(format, component) ? layout.log2_chroma_w : 0;
    const int across = (width + (1 << shift) - 1) >> shift;
    const AVComponentDescriptor &samples = layout.comp[component];
    return samples.offset + std::int64_t{across - 1} * samples.step + SampleBytes(samples);
}

// The rows of `component`'s plane read for the picture's top `rows` rows.
int PlaneRows(AVPixelFormat format, int component, int rows)
{
    const int shift = Subsampled(format, component) ? av_pix_fmt_desc_get(format)->log2_chroma_h : 0;
    return ((rows - 1) >> shift) + 1;
}

// Whether every sample read of a picture `width` across lies within its plane's shortest
// line. The descriptor's offsets and steps do not always keep to it: uyyvyy411 holds 1.5
// bytes a pixel, yet says its luma steps 4.
bool LinesHold(AVPixelFormat format, int width)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    for (int component = 0; component < 3; ++component) {
        const int shortestLine = av_image_get_linesize(format, width, layout.comp[component].plane);
        if (shortestLine < 0 || LineReach(format, component, width) > shortestLine)
            return false;
    }
    return true;
}

// The frame's buffer that the address `start` lies in; null where none holds it. Compared
// as integers: a plane may point anywhere.
const AVBufferRef *BufferHolding(const AVFrame &frame, std::uintptr_t start)
{
    for (const AVBufferRef *buffer : frame.buf)
        if (buffer != nullptr && start - reinterpret_cast<std::uintptr_t>(buffer->data) < buffer->size)
            return buffer;
    return nullptr;
}

// Whether each plane's rows read, at least a shortest line apart, lie up or down from its
// first row inside the buffer that holds it (where the frame has buffers at all).
bool FrameHolds(const AVFrame &frame, int rows)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    for (int component = 0; component < 3; ++component) {
        const int plane = layout.comp[component].plane;
        const int shortestLine = av_image_get_linesize(format, frame.width, plane);
        const std::int64_t stride = frame.linesize[plane];
        if (frame.data[plane] == nullptr || std::abs(stride) < shortestLine)
            return false;
        if (frame.buf[0] == nullptr)
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(frame.data[plane]);
        const AVBufferRef *buffer = BufferHolding(frame, start);
        if (buffer == nullptr)
            return false;
        const auto first = static_cast<std::int64_t>(start - reinterpret_cast<std::uintptr_t>(buffer->data));
        const std::int64_t lastRow = (PlaneRows(format, component, rows) - 1) * stride;
        if (first + std::min<std::int64_t>(lastRow, 0) < 0 ||
            first + std::max<std::int64_t>(lastRow, 0) + shortestLine > static_cast<std::int64_t>(buffer->size))
            return false;
    }
    return true;
}

// In place only where every sample the decoder reads is proven to lie inside the frame.
bool ReadsInPlace(const AVFrame &frame, int rows)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    return DecoderTakes(format) && frame.width > 0 && rows > 0 && LinesHold(format, frame.width) &&
        FrameHolds(frame, rows);
}

// What the rows are converted to: the same layout in little-endian byte order where that
// reads in place, which keeps Y'CbCr and its chroma as they are; otherwise packed RGB of
// 8 or 16 bits a sample, whichever keeps the source's precision.
AVPixelFormat ConversionTarget(AVPixelFormat source, int width)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(source);
    if ((layout.flags & AV_PIX_FMT_FLAG_BE) != 0) {
        const AVPixelFormat twin = av_pix_fmt_swap_endianness(source);
        if (twin != AV_PIX_FMT_NONE && DecoderTakes(twin) && LinesHold(twin, width))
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

// Where the samples of a picture of a layout that reads in place lie.
band::Picture Describe(AVPixelFormat format, const std::uint8_t *const planes[], const int strides[], int width,
                       int rows)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    band::Picture picture{};
    picture.model = IsYCbCr(format) ? band::ColourModel::YCbCr : band::ColourModel::Rgb;
    for (int i = 0; i < 3; ++i) {
        const AVComponentDescriptor &component = layout.comp[i];
        picture.components[i] = {planes[component.plane] + component.offset, strides[component.plane], component.step,
                                 SampleBytes(component), component.shift};
    }
    picture.width = width;
    picture.rows = rows;
    picture.depth = layout.comp[0].depth;
    const bool ycbcr = picture.model == band::ColourModel::YCbCr;
    picture.chromaShiftX = ycbcr ? layout.log2_chroma_w : 0;
    picture.chromaShiftY = ycbcr ? layout.log2_chroma_h : 0;
    return picture;
}

// A band that fills the picture's first row with its first, coloured code row and is
// stretched well past one row a code row. Where it reads, its top rows are blends of its
// first code rows: they spell no code, as they stand or as fields, and start with no black
// row.
bool StretchedFromTheTopRow(const band::BandGeometry &geometry)
{
    constexpr double MaxTop = 0.5, MinPitch = 1.25;
    return geometry.top <= MaxTop && geometry.pitch >= MinPitch;
}

// A band cut off where the rows searched end, above the frame's own foot, lies deeper than
// a band is looked for: nothing to record deeper for.
band::BandReading WithinTheRowsSearched(band::BandReading reading, const band::Picture &searched, const AVFrame &frame)
{
    if (reading.code == band::Code::None && reading.why.kind == band::NoCodeKind::CutOff &&
        searched.rows < frame.height)
        reading.why = {};
    return reading;
}

}  // namespace

FrameBand::FrameBand(const LevelsChoice &choice) : choice_(choice) {}

FrameBand::~FrameBand()
{
    sws_freeContext(topRows_.converter);
    sws_freeContext(searchedRows_.converter);
}

band::Picture FrameBand::Map(const AVFrame &frame, BandSearch search)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (av_pix_fmt_desc_get(format) == nullptr)
        throw InputError(Failure::NotReadable, "picture: it has no pixel format");
    // Searched for, the band's top edge may lie anywhere in the top quarter, below a bar, and
    // the band below it stretched to as much as 8 rows a code row.
    constexpr int MostRowsPerCodeRow = 8;
    const int quarter = std::max(band::BandRows, frame.height / 4);
    const int wanted = search == BandSearch::TopRows ? band::BandRows : quarter + band::BandRows * MostRowsPerCodeRow;
    const int rows = std::min(frame.height, wanted);
    band::Picture picture = ReadsInPlace(frame, rows)
        ? Describe(format, frame.data, frame.linesize, frame.width, rows)
        : Convert(frame, rows, search == BandSearch::TopRows ? topRows_ : searchedRows_);
    const band::Matrix matrix = choice_.matrix != band::Matrix::Unknown ? choice_.matrix : FrameMatrix(frame);
    const band::Range range = choice_.range != band::Range::Unknown ? choice_.range : FrameRange(frame);
    // Y'CbCr converted to RGB here comes out at full range, through the matrix Convert
    // took: both certain.
    const bool madeRgb = IsYCbCr(format) && picture.model == band::ColourModel::Rgb;
    picture.matrix = madeRgb && matrix == band::Matrix::Unknown ? band::Matrix::Bt601 : matrix;
    picture.range = madeRgb ? band::Range::Full : range;
    picture.matrixForced = madeRgb || choice_.matrix != band::Matrix::Unknown;
    picture.rangeForced = madeRgb || choice_.range != band::Range::Unknown;
    picture.interlaced = frame.interlaced_frame != 0;
    return picture;
}

// The frame's top rows only, in ConversionTarget's layout.
band::Picture FrameBand::Convert(const AVFrame &frame, int rows, Conversion &conversion)
{
    const auto source = static_cast<AVPixelFormat>(frame.format);
    const AVPixelFormat target = ConversionTarget(source, frame.width);
    SwsContext *&converter = conversion.converter;
    if (sws_isSupportedInput(source) == 0) {
        sws_freeContext(converter);
        converter = nullptr;
    } else {
        converter = sws_getCachedContext(converter, frame.width, rows, source, frame.width, rows, target,
                                         SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    }
    if (converter == nullptr)
        throw InputError(Failure::NotReadable,
                         std::string("picture: pixel format ") + av_get_pix_fmt_name(source) + " cannot be converted");
    if (IsYCbCr(source) && !IsYCbCr(target)) {
        const band::Matrix matrix = choice_.matrix != band::Matrix::Unknown ? choice_.matrix : FrameMatrix(frame);
        const band::Range range = choice_.range != band::Range::Unknown ? choice_.range : FrameRange(frame);
        const int *coefficients = sws_getCoefficients(matrix == band::Matrix::Bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
        sws_setColorspaceDetails(converter, coefficients, range == band::Range::Full, coefficients, 1, 0, 1 << 16,
                                 1 << 16);
    }

    std::uint8_t *planes[4] = {};
    int strides[4] = {};
    const int size = av_image_get_buffer_size(target, frame.width, rows, 1);
    if (size < 0)
        throw InputError(Failure::NotReadable, "picture: its rows cannot be converted");
    conversion.rows.assign(static_cast<std::size_t>(size), 0);
    av_image_fill_arrays(planes, strides, conversion.rows.data(), target, frame.width, rows, 1);
    if (sws_scale(converter, frame.data, frame.linesize, 0, rows, planes, strides) < 0)
        throw InputError(Failure::NotReadable, "picture: its rows cannot be converted");
    return Describe(target, planes, strides, frame.width, rows);
}

band::BandReading FrameBand::Read(const AVFrame &frame, BandSearch search)
{
    if (search == BandSearch::Followed)
        return Follow(frame);
    const band::Picture picture = Map(frame, search);
    return search == BandSearch::Anywhere ? WithinTheRowsSearched(band::ReadBandAnywhere(picture), picture, frame)
                                          : band::ReadBand(picture);
}

// The top rows mapped alone first: most frames read there, as they stand or as one field
// of the stream's, or show no band at all. The rows searched, which a layout read converted
// must have converted, only where they are read. A band followed stretched from the top
// row is read where it was found first, and the top rows only where it does not read there.
band::BandReading FrameBand::Follow(const AVFrame &frame)
{
    searches_.Earn(std::int64_t{frame.width} * frame.height);
    if (found_ && StretchedFromTheTopRow(found_->Geometry())) {
        band::BandReading atFound = found_->Read(Map(frame, BandSearch::Followed));
        if (atFound.code != band::Code::None) {
            // The top rows would have read as no field and left the sequence as new.
            fields_ = band::FieldPictureSequence();
            return atFound;
        }
    }
    const band::Picture topRows = Map(frame, BandSearch::TopRows);
    band::BandReading reading = fields_.Read(topRows, band::ReadBand(topRows));
    if (reading.code != band::Code::None || reading.rows.empty())
        return reading;
    const bool maySearch = searches_.Allows(!found_ && band::LooksStretchedFromTheTop(reading));
    if (!found_ && !maySearch)
        return reading;
    const band::Picture picture = Map(frame, BandSearch::Followed);
    if (found_) {
        band::BandReading atFound = found_->Read(picture, reading);
        if (atFound.code != band::Code::None)
            return atFound;
        // What the found band's rows leave possible, unless a search reads the band elsewhere.
        reading = std::move(atFound);
    }
    if (!maySearch)
        return reading;
    int fits = 0;
    band::BandReading searched = band::ReadFrameByGeometry(picture, reading, &fits);
    searches_.Spend(fits);
    // A band read is followed where it was read; one left possible, where nothing followed
    // left one: heavy coding may leave no frame clear, and the budget lets only a few frames
    // be searched, so later ones are refitted there instead (about a millisecond a frame).
    const bool leftPossible = !AtTheTopRows(searched.geometry) && AtTheTopRows(reading.geometry);
    if (searched.code != band::Code::None || leftPossible)
        found_.emplace(searched.geometry);
    return WithinTheRowsSearched(std::move(searched), picture, frame);
}

}  // namespace media
