// Decoded frames handed from the thread that decodes them to a thread that reads their
// bands. Reading a frame's band takes tens of microseconds, a fit of the codes about a
// millisecond; meanwhile nobody takes the decoder's next frame, and its frame threads,
// each done with the frame it decoded, stand idle. With a few frames queued the decoder
// goes on while the band is read, and waits only while the queue is full. One reader
// takes the frames in their order, so the band is read and followed as before, and it
// meets the end of the input, a stop and the decoder's failure where they came.
//
// The frames queued count in the memory budget: at most QueuedFrames of them and, as
// their buffers take, at most the room MediaInput leaves beside its decoder's threads. A
// frame that does not fit waits until the reader has put down the frame it read, so that
// however large a hostile input's frames grow, no more frames are held than with no queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "av_handles.h"
#include "media_input.h"

namespace media {

// Frames decoded ahead of the one whose band is read. The reader is the faster on average
// (0.25 ms a frame on the stretched 1080p benchmark file, beside the decoder's 0.55), but
// slower in bursts: where the band changes, a search fits the codes, about 1 ms a fit. On
// that file the bursts took 5-11 ms on a quiet machine (8 of them over 5 ms in 600
// frames), up to 35 ms on a loaded one: 8 frames (4.4 ms of decoding) left the decoder
// waiting about 20 ms in all, 6% of the read. 24 cover 13 ms. Their memory is bounded
// by the budget's room, not by this: 24 frames of 1080p 4:2:0 take 75 MB, and at 2160p
// the room holds fewer.
constexpr std::size_t QueuedFrames = 24;

class FrameQueue {
public:
    // `room`: the bytes the queued frames may take.
    explicit FrameQueue(std::size_t room);
    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;

    // The decoding side. Queues `frame`'s references, taken from it, shown at `time` and
    // decoded at `arrival`, waiting while the queue is full; false once the reader takes no more.
    bool Push(AVFrame &frame, double time, std::chrono::system_clock::time_point arrival);
    // The input ended; `failure`, where given, ended it, and the reader meets it after
    // the frames queued.
    void Finish(std::exception_ptr failure = nullptr);

    // The reading side, as MediaInput's own: the next frame, valid until the next call;
    // nullptr at the end of the input or once a stop was requested. Rethrows the
    // decoder's failure after its last frame.
    const AVFrame *NextFrame();
    double FrameTime() const { return time_; }
    std::chrono::system_clock::time_point FrameArrival() const { return arrival_; }
    // The reader takes no more frames.
    void Close();

private:
    struct Queued {
        FrameHandle frame;
        double time;
        std::chrono::system_clock::time_point arrival;
        std::size_t bytes;
    };

    bool Fits(std::size_t bytes) const;

    const std::size_t room_;
    std::mutex guard_;
    std::condition_variable taken_, queued_;  // the decoder waits on the first, the reader on the second
    std::deque<Queued> frames_;
    std::size_t queuedBytes_ = 0;
    bool readerHolds_ = false;  // the reader still reads the frame it took last
    bool finished_ = false, closed_ = false;
    std::exception_ptr failure_;
    // The reader's own.
    FrameHandle current_;
    double time_ = 0;
    std::chrono::system_clock::time_point arrival_;
};

// Runs `read` on a thread of its own, taking from a queue the frames `input` decodes on
// this thread; returns once both are done, and rethrows what `read` threw. Ctrl-C is held
// back from the reader, so that it reaches this thread and breaks off a read that waits
// for input. A reader that stops early ends the decoding at the next frame decoded.
void ReadAhead(MediaInput &input, const std::function<void(FrameQueue &)> &read);

}  // namespace media
