#include "truncation_probe.h"

#include <algorithm>
#include <cstring>

#include "av_handles.h"
#include "ffmpeg_log.h"
#include "media_input.h"

namespace media {

namespace {

// The bytes that stand in for a missing end: as many again as there are, and enough for
// a small file cut early, whose next chunk may claim more than twice what is there.
constexpr int MaxProbedPacket = 256 << 20;
constexpr int LeastFiller = 4 << 20;

}  // namespace

bool RanOutOfBytes(const AVCodecParameters &parameters, const AVPacket &packet, const std::string &failure)
{
    if (packet.size <= 0 || packet.size > MaxProbedPacket)
        return false;
    const AVCodec *codec = avcodec_find_decoder(parameters.codec_id);
    CodecContextHandle decoder(avcodec_alloc_context3(codec));
    if (codec == nullptr || !decoder || avcodec_parameters_to_context(decoder.get(), &parameters) < 0)
        return false;
    decoder->max_pixels = DecoderMaxPixels;
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;

    PacketHandle longer(av_packet_alloc());
    const int filler = std::max(packet.size, LeastFiller);
    if (!longer || av_new_packet(longer.get(), packet.size + filler) < 0)
        return false;
    std::memcpy(longer->data, packet.data, packet.size);
    std::memset(longer->data + packet.size, 0, filler);
    FrameHandle frame(av_frame_alloc());
    if (!frame)
        return false;
    ClearFfmpegLog();
    if (avcodec_send_packet(decoder.get(), longer.get()) == 0 && avcodec_send_packet(decoder.get(), nullptr) == 0 &&
        avcodec_receive_frame(decoder.get(), frame.get()) == 0)
        return true;
    const std::string lengthenedFailure = LatestFfmpegError();
    return !lengthenedFailure.empty() && lengthenedFailure != failure;
}

}  // namespace media
