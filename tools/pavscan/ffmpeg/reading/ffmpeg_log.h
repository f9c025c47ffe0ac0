// FFmpeg's log, kept off the terminal: pavscan says what went wrong in one line of its
// own. The latest error is kept to name the cause in that line, and so is a picture size
// that FFmpeg refused, which it reports in its log only.
#pragma once

#include <optional>
#include <string>

namespace media {

// Takes over FFmpeg's log for the whole process; calling it again changes nothing.
void CaptureFfmpegLog();

// Forgets what was logged so far.
void ClearFfmpegLog();

// The latest error logged since the last clear, e.g. "bmp: not enough data (1740 < 1800)",
// fit for a terminal (TerminalText); empty when there was none.
std::string LatestFfmpegError();

struct PictureSize {
    unsigned width, height;
};

// The latest picture size FFmpeg's size check turned down since the last clear.
std::optional<PictureSize> RefusedPictureSize();

}  // namespace media
