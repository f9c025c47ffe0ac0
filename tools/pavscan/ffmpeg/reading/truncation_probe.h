// Telling a picture cut short from a malformed one: FFmpeg's image decoders report both
// as invalid data, and take their input as one packet, so no read past the end shows.
#pragma once

#include <string>

struct AVCodecParameters;
struct AVPacket;

namespace media {

// Whether the picture in `packet`, which failed to decode with FFmpeg logging `failure`,
// had run out of bytes: given more (zeros), it decodes, or fails elsewhere.
// Very large packets are not tried.
bool RanOutOfBytes(const AVCodecParameters &parameters, const AVPacket &packet, const std::string &failure);

}  // namespace media
