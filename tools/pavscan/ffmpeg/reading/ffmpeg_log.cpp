#include "ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "terminal_text.h"

namespace media {

namespace {

// Decoder threads log too.
std::mutex guard;
std::string latestError;
std::optional<PictureSize> refusedSize;

// libavutil's size check words both of its refusals so: "Picture size %ux%u is invalid"
// and "Picture size %ux%u exceeds specified max pixel count ...".
constexpr char SizeCheckPrefix[] = "Picture size %ux%u ";

// A line logged in pieces is kept whole, up to this length.
constexpr std::size_t MaxKeptLength = 1024;
// The latest piece did not end its line.
bool lineOpen = false;

std::string ContextName(void *context)
{
    if (context == nullptr)
        return "";
    const AVClass *type = *static_cast<const AVClass **>(context);
    if (type == nullptr || type->item_name == nullptr)
        return "";
    return std::string(type->item_name(context)) + ": ";
}

void KeepLogLine(void *context, int level, const char *format, va_list arguments)
{
    if (level > AV_LOG_ERROR || format == nullptr)
        return;
    va_list copy;
    va_copy(copy, arguments);
    char text[512];
    std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    std::size_t length = std::strlen(text);
    const bool endsLine = length > 0 && text[length - 1] == '\n';
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;

    const std::lock_guard<std::mutex> lock(guard);
    // Messages quote bytes of the file, such as the names in a playlist.
    const std::string piece = TerminalText(std::string(text, length));
    latestError =
        lineOpen ? (latestError + piece).substr(0, MaxKeptLength) : TerminalText(ContextName(context)) + piece;
    lineOpen = !endsLine;
    if (std::strncmp(format, SizeCheckPrefix, sizeof SizeCheckPrefix - 1) == 0) {
        va_copy(copy, arguments);
        const unsigned width = va_arg(copy, unsigned);
        const unsigned height = va_arg(copy, unsigned);
        va_end(copy);
        refusedSize = PictureSize{width, height};
    }
}

}  // namespace

void CaptureFfmpegLog()
{
    av_log_set_callback(KeepLogLine);
}

void ClearFfmpegLog()
{
    const std::lock_guard<std::mutex> lock(guard);
    latestError.clear();
    lineOpen = false;
    refusedSize.reset();
}

std::string LatestFfmpegError()
{
    const std::lock_guard<std::mutex> lock(guard);
    return latestError;
}

std::optional<PictureSize> RefusedPictureSize()
{
    const std::lock_guard<std::mutex> lock(guard);
    return refusedSize;
}

}  // namespace media
