// FFmpeg's words for one of its error codes.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace media {

inline std::string AvErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace media
