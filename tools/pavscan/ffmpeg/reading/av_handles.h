// FFmpeg's objects held by unique_ptr, each freed by its own function.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace media {

// The parameter is a copy of the pointer, and FFmpeg's free call takes its address and nulls that
// copy. The unique_ptr's own pointer stays untouched, and it skips the deleter when it holds null.
struct CodecContextFree {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextFree>;
using PacketHandle = std::unique_ptr<AVPacket, PacketFree>;
using FrameHandle = std::unique_ptr<AVFrame, FrameFree>;

}  // namespace media
