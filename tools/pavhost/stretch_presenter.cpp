/*
 * Presents frames on a thread of its own until an event stops it, and lets another thread wait for
 * a frame begun late enough. The begun and ended counts, both under mutex_, tell a frame already
 * in progress from later ones. The destructor joins the thread through Stop before closing the
 * event it waits on.
 */
#include "stretch_presenter.h"

#include <chrono>

#include "counter_clock.h"

namespace {

constexpr auto NextFrameWait = std::chrono::seconds(1);

}  // namespace

StretchPresenter::StretchPresenter(const DirectDrawHost &host)
    : host_(host), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    thread_ = std::thread([this] { Run(); });
}

StretchPresenter::~StretchPresenter()
{
    Stop();
    CloseHandle(stop_);
}

void StretchPresenter::WaitForNextFrame()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // With 5 frames begun and 1 needed, this waits for the sixth to end; the fifth may have read
    // surface B too early.
    const long next = framesBegun_ + host_.FramesUntilShown();
    frameDone_.wait_for(lock, NextFrameWait, [this, next] { return framesEnded_ >= next; });
}

PresentCounts StretchPresenter::Stop()
{
    if (thread_.joinable()) {
        SetEvent(stop_);
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void StretchPresenter::Run()
{
    DWORD wait = 0;
    while (WaitForSingleObject(stop_, wait) == WAIT_TIMEOUT) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++framesBegun_;
        }
        const LONGLONG start = Timestamp();
        const HRESULT result = host_.Present();
        const double tookMs = MillisecondsBetween(start, Timestamp());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Skipped and failed frames count as ended too, so they also release a waiter.
            ++framesEnded_;
            long &count = result == DD_OK     ? counts_.presented
                : result == DDERR_SURFACEBUSY ? counts_.skippedBusy
                                              : counts_.failed;
            ++count;
        }
        frameDone_.notify_all();
        // A frame every period, however long the Blt took; at once when it took longer.
        wait = tookMs >= PresentPeriodMs ? 0 : static_cast<DWORD>(PresentPeriodMs - tookMs + 0.5);
    }
}
