// Any picture or video FFmpeg opens (a file, a pipe or a capture device), decoded frame
// by frame from its best video stream, within fixed limits: oversized pictures are
// refused before anything is decoded, and memory does not grow with the input's length.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "input_failure.h"
#include "input_limits.h"

struct AVFrame;
struct AVIOContext;

namespace media {

using pavscan::Failure;
using pavscan::MaxPixels;
// FFmpeg's decoders check the size they allocate, padded for their own alignment: their
// limit stands far enough above MaxPixels that pavscan's own check, of the picture's own
// size, decides.
constexpr long long DecoderMaxPixels = MaxPixels + MaxPixels / 8;

// Why the input cannot be read, e.g. "truncated: the stream ends at 1.20 s of its stated 3.00 s".
using InputError = pavscan::InputFailure;

struct InputSettings {
    std::string format;                                        // input format by name; empty: probed
    std::vector<std::pair<std::string, std::string>> options;  // for the input format, e.g. framerate=60
    int threads = 0;                                           // decoder threads; 0 picks for the machine
    bool allowOutsideFiles = false;                            // an input may read files outside its folder
};

struct StreamFacts {
    int width = 0;
    int height = 0;
    double framePeriod = 0;     // seconds, from the stream's frame rate; 0 when it has none
    double statedDuration = 0;  // seconds, as the container states it; 0 when it does not
    bool stillImage = false;    // an image file or pipe rather than a video
    bool live = false;          // a capture device: it ends when stopped
};

class MediaInput {
public:
    // `url`: a path, read as the file it names whatever it holds, or "-" for standard
    // input; with a format named, what that format takes (":0.0+0,0", a URL, a graph).
    // Throws InputError; also for input options the format did not take. From here on
    // the process reaches no network unless the protocol whitelist names a network
    // protocol. Unless outside files are allowed, the input reads no file outside its
    // folder (for standard input the current one); for a path read so, the kernel holds
    // the whole process to that for the rest of its life.
    MediaInput(const std::string &url, const InputSettings &settings);
    // Reads through `io`, which stays the caller's and must outlive this input. Bytes from
    // memory have no folder: no file they name is read.
    MediaInput(AVIOContext *io, const InputSettings &settings);
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    const StreamFacts &facts() const;

    // The next decoded frame, valid until the next call, which may take its references
    // (av_frame_move_ref); nullptr at the end of the input or once a stop was requested.
    // Throws InputError for a read or decode error and for a stream that ends well before
    // its stated duration.
    AVFrame *NextFrame();

    // When the frame returned last is shown, in seconds from the first frame.
    double FrameTime() const;

    // What frames decoded ahead of their reader may take (FrameQueue): what the memory
    // budget leaves beside the decoder's threads.
    std::size_t RoomAhead() const;

    // When the frame returned last came from the decoder, by the system's clock: for a
    // capture, when it arrived.
    std::chrono::system_clock::time_point FrameArrival() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes every input's blocking read give up and NextFrame end the input. Safe to call
// from a signal handler.
void RequestStop();
bool StopRequested();

}  // namespace media
