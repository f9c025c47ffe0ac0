#include "frame_queue.h"

#include <csignal>
#include <system_error>
#include <thread>

#include <pthread.h>

#include "memory_budget.h"

namespace media {

namespace {

// What a frame's buffers hold in memory, shared or not.
std::size_t BufferBytes(const AVFrame &frame)
{
    std::size_t bytes = 0;
    for (const AVBufferRef *buffer : frame.buf)
        bytes += buffer != nullptr ? buffer->size : 0;
    for (int i = 0; i < frame.nb_extended_buf; ++i)
        bytes += frame.extended_buf[i]->size;
    return bytes;
}

// A thread started with Ctrl-C blocked: it keeps the mask it was started with.
std::thread WithoutInterrupt(std::function<void()> run)
{
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
    try {
        std::thread started(std::move(run));
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return started;
    } catch (const std::system_error &) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        // No room left for its stack.
        throw InputError(Failure::TooLarge, OverBudgetReason());
    }
}

}  // namespace

FrameQueue::FrameQueue(std::size_t room) : room_(room) {}

bool FrameQueue::Fits(std::size_t bytes) const
{
    // An empty queue beside an idle reader takes any frame: the reader then holds it
    // instead of the decoder, as with no queue.
    return (frames_.size() < QueuedFrames && queuedBytes_ + bytes <= room_) || (frames_.empty() && !readerHolds_);
}

bool FrameQueue::Push(AVFrame &frame, double time, std::chrono::system_clock::time_point arrival)
{
    // Moved, not copied: a reference copies the frame's metadata, which a PNG's text
    // chunks can make as large as the budget allows.
    FrameHandle reference(av_frame_alloc());
    if (!reference)
        throw InputError(Failure::TooLarge, OverBudgetReason());
    av_frame_move_ref(reference.get(), &frame);
    const std::size_t bytes = BufferBytes(*reference);
    std::unique_lock<std::mutex> lock(guard_);
    taken_.wait(lock, [&] { return closed_ || Fits(bytes); });
    if (closed_)
        return false;
    frames_.push_back({std::move(reference), time, arrival, bytes});
    queuedBytes_ += bytes;
    queued_.notify_one();
    return true;
}

void FrameQueue::Finish(std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> lock(guard_);
    finished_ = true;
    failure_ = std::move(failure);
    queued_.notify_one();
}

const AVFrame *FrameQueue::NextFrame()
{
    current_.reset();
    std::unique_lock<std::mutex> lock(guard_);
    readerHolds_ = false;
    taken_.notify_one();
    // A stop makes the decoder finish, which wakes this.
    queued_.wait(lock, [&] { return !frames_.empty() || finished_ || StopRequested(); });
    if (StopRequested())
        return nullptr;
    if (frames_.empty()) {
        if (failure_)
            std::rethrow_exception(failure_);
        return nullptr;
    }
    Queued &next = frames_.front();
    current_ = std::move(next.frame);
    time_ = next.time;
    arrival_ = next.arrival;
    queuedBytes_ -= next.bytes;
    frames_.pop_front();
    readerHolds_ = true;
    taken_.notify_one();
    return current_.get();
}

void FrameQueue::Close()
{
    const std::lock_guard<std::mutex> lock(guard_);
    closed_ = true;
    frames_.clear();
    queuedBytes_ = 0;
    taken_.notify_one();
}

void ReadAhead(MediaInput &input, const std::function<void(FrameQueue &)> &read)
{
    FrameQueue queue(input.RoomAhead());
    std::exception_ptr readFailure;
    std::thread reader = WithoutInterrupt([&] {
        try {
            read(queue);
        } catch (...) {
            readFailure = std::current_exception();
        }
        queue.Close();
    });
    try {
        while (AVFrame *frame = input.NextFrame())
            if (!queue.Push(*frame, input.FrameTime(), input.FrameArrival()))
                break;
        queue.Finish();
    } catch (...) {
        queue.Finish(std::current_exception());
    }
    reader.join();
    if (readFailure)
        std::rethrow_exception(readFailure);
}

}  // namespace media
