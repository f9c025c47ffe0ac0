// FrameBand on every pixel format FFmpeg knows, in small frames whose planes are exactly as
// long as their rows: mapping the band rows and reading them must stay inside the frame.
// Here that is checked on the picture handed to the decoder; the sanitized build
// (scripts/test.sh) also catches any byte read past a plane. And a frame whose lines or
// buffers hold less than the rows read has those rows converted, not read in place.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "palette.h"
#include "av_handles.h"
#include "frame_band.h"
#include "media_input.h"

namespace {

using media::FrameHandle;

// Where the samples of one component that the decoder reads lie, as addresses: row y,
// sample x at top + y * stride + x * step, `bytes` wide (band::Samples).
struct Span {
    std::uintptr_t first, end;
};

Span SpanRead(const band::Picture &picture, int component)
{
    const band::Samples &samples = picture.components[component];
    const bool chroma = component > 0 && picture.model == band::ColourModel::YCbCr;
    const int shiftX = chroma ? picture.chromaShiftX : 0, shiftY = chroma ? picture.chromaShiftY : 0;
    const int across = (picture.width + (1 << shiftX) - 1) >> shiftX;
    const int rows = ((std::min(picture.rows, band::BandRows) - 1) >> shiftY) + 1;
    const auto top = reinterpret_cast<std::uintptr_t>(samples.top);
    const std::int64_t lastRow = std::int64_t{rows - 1} * samples.stride;
    const std::int64_t lastSample = std::int64_t{across - 1} * samples.step + samples.bytes;
    return {top + static_cast<std::uintptr_t>(std::min<std::int64_t>(lastRow, 0)),
            top + static_cast<std::uintptr_t>(std::max<std::int64_t>(lastRow, 0) + lastSample)};
}

enum class Placement { InFrame, Elsewhere, Astray };

// Whether one component's samples lie inside one of `memory`'s blocks, clear of them all
// (the mapping's own converted rows), or partly inside: a read past a block.
Placement PlacementOf(const Span &span, const std::vector<Span> &memory)
{
    for (const Span &block : memory) {
        if (span.first >= block.first && span.end <= block.end)
            return Placement::InFrame;
        if (span.first < block.end && span.end > block.first)
            return Placement::Astray;
    }
    return Placement::Elsewhere;
}

struct BufferUnref {
    void operator()(AVBufferRef *buffer) const { av_buffer_unref(&buffer); }
};
using BufferHandle = std::unique_ptr<AVBufferRef, BufferUnref>;

// How a frame's planes are held: top row first; bottom row first (negative line sizes);
// or, as a caller's own memory, without buffers.
enum class Storage { TopDown, BottomUp, Unowned };
constexpr Storage AllStorages[] = {Storage::TopDown, Storage::BottomUp, Storage::Unowned};

const char *StorageName(Storage storage)
{
    return storage == Storage::TopDown ? "top-down" : storage == Storage::BottomUp ? "bottom-up" : "unowned";
}

// A frame whose every plane is a block of exactly its rows, no padding, filled with noise.
struct ExactFrame {
    FrameHandle frame;
    std::vector<BufferHandle> unowned;  // the planes' memory where the frame holds none
    std::vector<Span> planes;
};

// Empty where FFmpeg has no line layout for the format (hardware surfaces).
ExactFrame MakeExactFrame(AVPixelFormat format, int width, int height, Storage storage, std::minstd_rand &noise)
{
    ExactFrame made;
    int lines[4] = {};
    std::ptrdiff_t lineSizes[4] = {};
    std::size_t sizes[4] = {};
    if (av_image_fill_linesizes(lines, format, width) < 0)
        return made;
    std::copy(lines, lines + 4, lineSizes);
    if (av_image_fill_plane_sizes(sizes, format, height, lineSizes) < 0)
        return made;

    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(format);
    made.frame.reset(av_frame_alloc());
    AVFrame &frame = *made.frame;
    frame.format = format;
    frame.width = width;
    frame.height = height;
    for (int plane = 0; plane < 4 && sizes[plane] > 0; ++plane) {
        AVBufferRef *buffer = av_buffer_alloc(sizes[plane]);
        for (std::size_t i = 0; i < sizes[plane]; ++i)
            buffer->data[i] = static_cast<std::uint8_t>(noise());
        const auto first = reinterpret_cast<std::uintptr_t>(buffer->data);
        made.planes.push_back({first, first + sizes[plane]});
        frame.data[plane] = buffer->data;
        frame.linesize[plane] = lines[plane];
        // A palette is a table, not rows: it keeps its order.
        const bool rows = (layout.flags & AV_PIX_FMT_FLAG_PAL) == 0 || plane == 0;
        if (storage == Storage::BottomUp && rows) {
            frame.data[plane] += sizes[plane] - lines[plane];
            frame.linesize[plane] = -lines[plane];
        }
        if (storage == Storage::Unowned)
            made.unowned.emplace_back(buffer);
        else
            frame.buf[plane] = buffer;
    }
    return made;
}

// Layouts the decoder takes as they lie: they must still read in place at every width.
const AVPixelFormat InPlaceLayouts[] = {
    AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P,    AV_PIX_FMT_YUV422P,     AV_PIX_FMT_YUV444P,   AV_PIX_FMT_YUV411P,
    AV_PIX_FMT_YUV440P, AV_PIX_FMT_NV12,        AV_PIX_FMT_NV21,        AV_PIX_FMT_NV16,      AV_PIX_FMT_NV24,
    AV_PIX_FMT_YUYV422, AV_PIX_FMT_UYVY422,     AV_PIX_FMT_YVYU422,     AV_PIX_FMT_P010LE,    AV_PIX_FMT_P210LE,
    AV_PIX_FMT_Y210LE,  AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV444P16LE, AV_PIX_FMT_YUVA420P,  AV_PIX_FMT_AYUV64LE,
    AV_PIX_FMT_RGB24,   AV_PIX_FMT_BGR24,       AV_PIX_FMT_RGBA,        AV_PIX_FMT_BGR0,      AV_PIX_FMT_0RGB,
    AV_PIX_FMT_GBRP,    AV_PIX_FMT_GBRP10LE,    AV_PIX_FMT_RGB48LE,     AV_PIX_FMT_X2RGB10LE,
};
bool TakenAsItLies(AVPixelFormat format)
{
    return std::find(std::begin(InPlaceLayouts), std::end(InPlaceLayouts), format) != std::end(InPlaceLayouts);
}

// Conversion's complaints (a one-row Bayer picture, say) are not the test's output.
[[maybe_unused]] const bool QuietLibraries = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
}();

constexpr int Widths[] = {1, 2, 7, 64};
constexpr int Heights[] = {1, 2, 17};

// What became of a format at every width, height and storage.
struct Outcome {
    int inPlace = 0, converted = 0, refused = 0;
};

Outcome WalkFormat(AVPixelFormat format, std::minstd_rand &noise)
{
    media::FrameBand mapping({});
    Outcome outcome;
    for (int width : Widths)
        for (int height : Heights)
            for (Storage storage : AllStorages) {
                SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(width) + "x" +
                             std::to_string(height) + " " + StorageName(storage));
                const ExactFrame made = MakeExactFrame(format, width, height, storage, noise);
                band::Picture picture{};
                try {
                    picture = mapping.Map(*made.frame);
                } catch (const media::InputError &) {
                    EXPECT_FALSE(TakenAsItLies(format)) << "refused";
                    ++outcome.refused;  // FFmpeg cannot convert it: pavscan refuses the input
                    continue;
                }
                int inFrame = 0;
                for (int component = 0; component < 3; ++component) {
                    const Placement placement = PlacementOf(SpanRead(picture, component), made.planes);
                    // uyyvyy411 did: its descriptor says luma steps 4 bytes, yet a pixel takes 1.5.
                    EXPECT_NE(placement, Placement::Astray) << "component " << component << " runs past its plane";
                    inFrame += placement == Placement::InFrame;
                }
                if (TakenAsItLies(format)) {
                    EXPECT_EQ(inFrame, 3) << "converted, though the decoder takes it as it lies";
                }
                ++(inFrame > 0 ? outcome.inPlace : outcome.converted);
                EXPECT_EQ(band::ReadBand(picture).rows.size(),
                          static_cast<std::size_t>(std::min(height, band::BandRows)));
            }
    return outcome;
}

TEST(PixelFormatWalk, EveryFormatMapsAndReadsInsideItsFrame)
{
    std::string inPlace, converted, refused, mixed, skipped;
    int formats = 0;
    std::minstd_rand noise(11);
    for (const AVPixFmtDescriptor *layout = av_pix_fmt_desc_next(nullptr); layout != nullptr;
         layout = av_pix_fmt_desc_next(layout)) {
        const AVPixelFormat format = av_pix_fmt_desc_get_id(layout);
        const std::string name = std::string(" ") + layout->name;
        if (!MakeExactFrame(format, 1, 1, Storage::TopDown, noise).frame) {
            skipped += name;
            continue;
        }
        ++formats;
        const Outcome outcome = WalkFormat(format, noise);
        const int kinds = (outcome.inPlace > 0) + (outcome.converted > 0) + (outcome.refused > 0);
        (kinds > 1 ? mixed : outcome.inPlace > 0 ? inPlace : outcome.converted > 0 ? converted : refused) += name;
    }
    std::printf("%d formats, each at widths 1, 2, 7, 64 and heights 1, 2, 17, top-down, bottom-up and unowned\n",
                formats);
    std::printf("read in place:%s\n", inPlace.c_str());
    std::printf("converted:%s\n", converted.c_str());
    std::printf("refused, as FFmpeg cannot convert them:%s\n", refused.c_str());
    std::printf("some sizes in place, converted or refused:%s\n", mixed.c_str());
    std::printf("skipped, as FFmpeg lays out no lines for them (hardware surfaces):%s\n", skipped.c_str());
}

// yuv420p, 64x24, in one block with room around each plane, so that the frame may say its
// planes are held by less memory, or other memory, than there is: FFmpeg's conversion still
// reads only memory that is there.
class RoomyFrame {
public:
    static constexpr int Width = 64, Height = 24, Room = 4096;

    RoomyFrame() : block_(3 * Room, 0x80), frame_(av_frame_alloc())
    {
        frame_->format = AV_PIX_FMT_YUV420P;
        frame_->width = Width;
        frame_->height = Height;
        for (int plane = 0; plane < 3; ++plane) {
            frame_->data[plane] = block_.data() + plane * Room + Room / 2;
            frame_->linesize[plane] = plane == 0 ? Width : Width / 2;
            Hold(plane, 0, PlaneBytes(plane));
        }
    }

    static int PlaneBytes(int plane) { return plane == 0 ? Width * Height : Width / 2 * Height / 2; }

    // `plane`'s buffer: `size` bytes from `from` bytes after its first row's start.
    void Hold(int plane, int from, int size)
    {
        av_buffer_unref(&frame_->buf[plane]);
        frame_->buf[plane] =
            av_buffer_create(frame_->data[plane] + from, static_cast<std::size_t>(size), KeepMemory, nullptr, 0);
    }

    void DropBuffers()
    {
        for (AVBufferRef *&buffer : frame_->buf)
            av_buffer_unref(&buffer);
    }

    // Bottom row first, its buffer just holding its rows.
    void StoreBottomUp(int plane)
    {
        const int rows = PlaneBytes(plane) / frame_->linesize[plane];
        frame_->data[plane] += (rows - 1) * frame_->linesize[plane];
        frame_->linesize[plane] = -frame_->linesize[plane];
        Hold(plane, (rows - 1) * frame_->linesize[plane], PlaneBytes(plane));
    }

    AVFrame &frame() { return *frame_; }

    bool ReadInPlace()
    {
        media::FrameBand mapping({});
        const band::Picture picture = mapping.Map(*frame_);
        const auto top = reinterpret_cast<std::uintptr_t>(picture.components[0].top);
        const auto first = reinterpret_cast<std::uintptr_t>(block_.data());
        return top >= first && top < first + block_.size();
    }

private:
    static void KeepMemory(void *, std::uint8_t *) {}

    std::vector<std::uint8_t> block_;
    FrameHandle frame_;
};

TEST(PixelFormatWalk, ReadInPlaceOnlyWhereTheFrameHoldsThem)
{
    constexpr int LumaLine = RoomyFrame::Width, ChromaLine = RoomyFrame::Width / 2;
    const struct {
        const char *name;
        std::function<void(RoomyFrame &)> change;
        bool inPlace;
    } cases[] = {
        {"buffers holding each plane whole", [](RoomyFrame &) {}, true},
        {"no buffers: the frame's line sizes alone", [](RoomyFrame &f) { f.DropBuffers(); }, true},
        {"buffers holding just the 16 rows read, 8 of chroma",
         [](RoomyFrame &f) {
             f.Hold(0, 0, band::BandRows * LumaLine);
             f.Hold(1, 0, band::BandRows / 2 * ChromaLine);
             f.Hold(2, 0, band::BandRows / 2 * ChromaLine);
         },
         true},
        {"luma buffer a byte short of row 15", [](RoomyFrame &f) { f.Hold(0, 0, band::BandRows * LumaLine - 1); },
         false},
        {"Cr buffer a byte short of its row 7",
         [](RoomyFrame &f) { f.Hold(2, 0, band::BandRows / 2 * ChromaLine - 1); }, false},
        {"luma buffer starting a byte into row 0", [](RoomyFrame &f) { f.Hold(0, 1, RoomyFrame::PlaneBytes(0)); },
         false},
        {"every plane bottom-up",
         [](RoomyFrame &f) {
             for (int plane = 0; plane < 3; ++plane)
                 f.StoreBottomUp(plane);
         },
         true},
        {"bottom-up Cb whose buffer starts a byte into its row 7",
         [](RoomyFrame &f) {
             f.StoreBottomUp(1);
             f.Hold(1, -7 * ChromaLine + 1, 8 * ChromaLine - 1);
         },
         false},
        {"rows going up from the top of their buffer", [](RoomyFrame &f) { f.frame().linesize[0] = -LumaLine; }, false},
        {"luma held by a buffer elsewhere", [](RoomyFrame &f) { f.Hold(0, -2048, 1024); }, false},
        {"luma rows closer than a line", [](RoomyFrame &f) { f.frame().linesize[0] = LumaLine - 1; }, false},
        {"Cb rows closer than a line, no buffers",
         [](RoomyFrame &f) {
             f.DropBuffers();
             f.frame().linesize[1] = ChromaLine - 1;
         },
         false},
    };
    for (const auto &c : cases) {
        RoomyFrame frame;
        c.change(frame);
        EXPECT_EQ(frame.ReadInPlace(), c.inPlace) << c.name;
    }
}

}  // namespace
