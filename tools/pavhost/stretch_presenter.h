// A video host's presenting: while it lives, a thread presents surface B into the host's
// window (for --target stretched and fullscreen, the whole screen) once a display frame.
// It never locks surface B: Wine refuses a Blt from a surface that is locked or has its
// DC out (DDERR_SURFACEBUSY, at once, DDBLT_WAIT or not), so a frame that meets the
// plug-in drawing is skipped, and the plug-in's own Lock and GetDC never meet a lock of
// the presenter's.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "direct_draw_host.h"

// A 60 Hz display's frame, in whole milliseconds.
constexpr DWORD PresentPeriodMs = 16;

struct PresentCounts {
    long presented = 0;    // frames presented: the Blt (and in full screen the Flip) succeeded
    long skippedBusy = 0;  // frames skipped: surface B was locked or had its DC out
    long failed = 0;       // frames refused for any other reason
};

class StretchPresenter {
public:
    explicit StretchPresenter(const DirectDrawHost &host);
    ~StretchPresenter();
    StretchPresenter(const StretchPresenter &) = delete;
    StretchPresenter &operator=(const StretchPresenter &) = delete;

    // Returns once the frames begun after this call have put surface B as it is now on the
    // screen (DirectDrawHost::FramesUntilShown), or after a second.
    void WaitForNextFrame();

    // Stops the thread after the frame in progress and reports what it did.
    PresentCounts Stop();

private:
    void Run();

    const DirectDrawHost &host_;
    HANDLE stop_;
    std::mutex mutex_;
    std::condition_variable frameDone_;
    long framesBegun_ = 0;  // under mutex_, as are framesEnded_ and counts_
    long framesEnded_ = 0;
    PresentCounts counts_;
    std::thread thread_;
};
