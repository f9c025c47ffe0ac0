// Watches the top of the real screen from a thread of its own while a test's
// thread is busy inside an interlace hook.
#ifndef TESTS_SUPPORT_SCREEN_WATCH_H
#define TESTS_SUPPORT_SCREEN_WATCH_H

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "screen_grab.h"
#include "band_reading.h"

namespace testsupport {

constexpr const char *OverlayClass = "PavInterlaceClass";
constexpr const char *OverlayTitle = "PavInterlaceWindow";

// One overlay window, from when it was found until it was gone.
struct OverlaySighting {
    HWND window = nullptr;
    LONG style = 0, exStyle = 0;
    RECT rect = {};
    ShownCode code = ShownCode::None;  // the first code seen whole across the screen's width
    bool belowBandKept = true;         // scan line 16 kept the colour beneath in every sample
    double foundMs = 0;                // times since the watch began
    double codeFirstMs = -1, codeLastMs = -1;
    double codeFirstGapMs = 0;  // back to the look before codeFirstMs, which did not show the code whole
    double codeEndMs = -1;      // the first sample after codeFirstMs that did not show the code whole
    double goneMs = -1;
    double longestGapMs = 0;  // between two looks at the window while it was up: what each time above is known to
};

// The top 17 scan lines of the primary screen, 0x00RRGGBB per pixel.
class ScreenRows {
public:
    ScreenRows();
    void Capture();
    COLORREF At(int x, int y) const;  // as a COLORREF, red in the low byte
    bool RowIs(int y, COLORREF colour) const;
    ShownCode Code() const;  // the code rows 0-15 spell, or None
    int Width() const { return grab_.Width(); }

private:
    ScreenGrab grab_;
};

class ScreenWatch {
public:
    explicit ScreenWatch(COLORREF beneath);  // the colour scan line 16 must keep
    ~ScreenWatch();
    // Stops the thread and returns what it saw, in order.
    std::vector<OverlaySighting> Finish();
    int Samples() const { return samples_; }
    LONGLONG Start() const { return start_; }  // the Timestamp() the sightings' times count from

private:
    void Run();

    COLORREF beneath_;
    LONGLONG start_;
    std::atomic<bool> stop_{false};
    std::atomic<int> samples_{0};
    std::vector<OverlaySighting> sightings_;
    std::thread thread_;
};

// A plain window across the top of the screen, painted in one colour by a thread of
// its own, so that what lies beneath the overlay is known and repaints by itself.
class BackdropWindow {
public:
    explicit BackdropWindow(COLORREF colour);
    ~BackdropWindow();
    BackdropWindow(const BackdropWindow &) = delete;
    BackdropWindow &operator=(const BackdropWindow &) = delete;

private:
    std::thread thread_;
    std::atomic<HWND> window_{nullptr};
};

}  // namespace testsupport

#endif
