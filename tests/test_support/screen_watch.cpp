#include "screen_watch.h"

#include <algorithm>

#include "exact_reading.h"
#include "recording_surface.h"

namespace testsupport {

namespace {
// One row more than the band, so that row BandRows, just below it, can be checked against the
// colour beneath.
constexpr int WatchedRows = BandRows + 1;
}

ScreenRows::ScreenRows() : grab_(WatchedRows) {}

void ScreenRows::Capture()
{
    grab_.Capture(WatchedRows);
}

COLORREF ScreenRows::At(int x, int y) const
{
    // In a grab 800 pixels wide, pixel (2, 1) starts at byte (800 + 2) * 4 = 3208.
    const std::uint8_t *pixel = grab_.Pixels() + (static_cast<size_t>(y) * grab_.Width() + x) * 4;  // B, G, R, X
    return RGB(pixel[2], pixel[1], pixel[0]);
}

bool ScreenRows::RowIs(int y, COLORREF colour) const
{
    for (int x = 0; x < grab_.Width(); ++x)
        if (At(x, y) != colour)
            return false;
    return true;
}

ShownCode ScreenRows::Code() const
{
    const band::PixelRows band{grab_.Pixels(), grab_.Width(), static_cast<int>(BandRows), grab_.Width() * 4,
                               band::PixelOrder::Bgrx};
    return band::ReadBandExactly(band, 0).code;
}

ScreenWatch::ScreenWatch(COLORREF beneath) : beneath_(beneath), start_(Timestamp())
{
    thread_ = std::thread([this] { Run(); });
}

ScreenWatch::~ScreenWatch()
{
    if (thread_.joinable())
        Finish();
}

std::vector<OverlaySighting> ScreenWatch::Finish()
{
    // The join must precede reading sightings_, which Run writes without a lock. Call Finish once:
    // a second join throws, hence the destructor's joinable test.
    stop_ = true;
    thread_.join();
    return sightings_;
}

void ScreenWatch::Run()
{
    ScreenRows rows;
    OverlaySighting *current = nullptr;
    double previousLookMs = 0;
    while (!stop_) {
        HWND window = FindWindowA(OverlayClass, OverlayTitle);
        const double now = MillisecondsBetween(start_, Timestamp());
        const double gapMs = now - previousLookMs;
        previousLookMs = now;
        if (current != nullptr && current->window != window) {
            current->goneMs = now;
            current->longestGapMs = std::max(current->longestGapMs, gapMs);
            current = nullptr;
        }
        if (window != nullptr && current == nullptr) {
            OverlaySighting sighting;
            sighting.window = window;
            sighting.style = GetWindowLongA(window, GWL_STYLE);
            sighting.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
            GetWindowRect(window, &sighting.rect);
            sighting.foundMs = now;
            sightings_.push_back(sighting);
            current = &sightings_.back();
        }
        if (current != nullptr) {
            current->longestGapMs = std::max(current->longestGapMs, gapMs);
            rows.Capture();
            RestBetweenScreenReads();
            ++samples_;
            const ShownCode code = rows.Code();
            if (code != ShownCode::None && (current->code == ShownCode::None || current->code == code)) {
                current->code = code;
                if (current->codeFirstMs < 0) {
                    current->codeFirstMs = now;
                    current->codeFirstGapMs = gapMs;
                }
                current->codeLastMs = now;
            } else if (current->codeFirstMs >= 0 && current->codeEndMs < 0) {
                current->codeEndMs = now;
            }
            if (!rows.RowIs(BandRows, beneath_))
                current->belowBandKept = false;
        } else {
            Sleep(1);
        }
    }
    if (current != nullptr)
        current->goneMs = MillisecondsBetween(start_, Timestamp());
}

BackdropWindow::BackdropWindow(COLORREF colour)
{
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, colour, ready] {
        WNDCLASSA backdrop = {};
        backdrop.lpfnWndProc = DefWindowProcA;
        backdrop.hInstance = GetModuleHandleA(nullptr);
        backdrop.hbrBackground = CreateSolidBrush(colour);
        backdrop.lpszClassName = "PavTestBackdrop";
        RegisterClassA(&backdrop);
        HWND window = CreateWindowExA(0, backdrop.lpszClassName, "backdrop", WS_POPUP | WS_VISIBLE, 0, 0,
                                      GetSystemMetrics(SM_CXSCREEN), 64, nullptr, nullptr, backdrop.hInstance, nullptr);
        UpdateWindow(window);
        window_ = window;
        SetEvent(ready);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        DestroyWindow(window);
        UnregisterClassA(backdrop.lpszClassName, backdrop.hInstance);
        DeleteObject(backdrop.hbrBackground);
    });
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
    Sleep(100);  // let the X server show it before anything reads the screen
}

BackdropWindow::~BackdropWindow()
{
    // WM_QUIT makes GetMessageA return 0 in the thread that created the window, the only one that
    // may destroy it.
    PostMessageA(window_, WM_QUIT, 0, 0);
    thread_.join();
}

}  // namespace testsupport
