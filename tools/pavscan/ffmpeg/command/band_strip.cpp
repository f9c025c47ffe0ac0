/*
 * Collects one column of 16 colours per reading and draws them side by side as a PNG. Add stores
 * columns up to the cap, and WritePng passes them through StripPng to EncodePng, which paints a
 * frame and encodes it in memory before any file is written. FFmpeg's objects sit in handles, so a
 * throw from Check at any step releases them.
 */
#include "band_strip.h"

#include <stdexcept>

#include "av_error_text.h"
#include "av_handles.h"
#include "reading_colour.h"
#include "whole_file.h"

namespace {

// Rows a small picture does not have.
constexpr band::Rgb Missing{128, 128, 128};

// FFmpeg reports errors as negative values; `step` tells the user which stage failed.
void Check(int result, const char *step)
{
    if (result < 0)
        throw std::runtime_error(std::string(step) + ": " + media::AvErrorText(result));
}

// The frame must be RGB24, as wide as there are columns and at most 16 * 8 = 128 lines tall, or
// the index y / StripRowHeight would leave the column.
void Paint(const std::vector<BandStrip::Column> &columns, AVFrame &frame)
{
    for (int y = 0; y < frame.height; ++y) {
        // Each line starts from linesize, not from where the last one ended, because FFmpeg may
        // pad lines.
        std::uint8_t *line = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        for (const auto &column : columns) {
            const band::Rgb colour = column[y / StripRowHeight];
            *line++ = colour.r;
            *line++ = colour.g;
            *line++ = colour.b;
        }
    }
}

media::PacketHandle EncodePng(const std::vector<BandStrip::Column> &columns)
{
    const AVCodec *png = avcodec_find_encoder(AV_CODEC_ID_PNG);
    media::CodecContextHandle encoder(avcodec_alloc_context3(png));
    media::FrameHandle frame(av_frame_alloc());
    media::PacketHandle packet(av_packet_alloc());
    if (png == nullptr || !encoder || !frame || !packet)
        throw std::runtime_error("FFmpeg has no PNG encoder");
    encoder->width = static_cast<int>(columns.size());
    encoder->height = band::BandRows * StripRowHeight;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    encoder->time_base = {1, 1};
    Check(avcodec_open2(encoder.get(), png, nullptr), "encoder");

    // Size and format must be set before av_frame_get_buffer, which works out the allocation from
    // them.
    frame->width = encoder->width;
    frame->height = encoder->height;
    frame->format = AV_PIX_FMT_RGB24;
    Check(av_frame_get_buffer(frame.get(), 0), "picture");
    Paint(columns, *frame);
    Check(avcodec_send_frame(encoder.get(), frame.get()), "encoding");
    // The null frame ends the input, so the encoder hands over the picture even if it was holding
    // it back.
    Check(avcodec_send_frame(encoder.get(), nullptr), "encoding");
    Check(avcodec_receive_packet(encoder.get(), packet.get()), "encoding");
    return packet;
}

}  // namespace

BandStrip::Column BandStrip::ColumnOf(const band::BandReading &reading)
{
    Column column;
    column.fill(Missing);
    // Bounded on both sides: a short picture leaves the remaining rows grey, and surplus rows are
    // ignored.
    for (std::size_t row = 0; row < reading.rows.size() && row < column.size(); ++row)
        column[row] = RowColour(reading, reading.rows[row]);
    return column;
}

void BandStrip::Add(const band::BandReading &reading)
{
    if (static_cast<long>(columns_.size()) < maxColumns_)
        columns_.push_back(ColumnOf(reading));
}

std::string StripPng(const std::vector<BandStrip::Column> &columns)
{
    const media::PacketHandle packet = EncodePng(columns);
    // Built with an explicit size, since PNG data contains zero bytes.
    return std::string(reinterpret_cast<const char *>(packet->data), static_cast<std::size_t>(packet->size));
}

void BandStrip::WritePng(const std::string &path) const
{
    if (columns_.empty())
        throw std::runtime_error("no frame to show");
    WriteWholeFile(path, StripPng(columns_));
}
