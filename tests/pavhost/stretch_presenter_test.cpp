// pavhost's presenter for --target stretched and fullscreen: surface B, 640x360, reaches
// the whole screen scaled (each band row about 2.13 screen rows at 768 lines), blitted onto
// the primary surface or into the back buffer of the full-screen flipping chain and
// flipped, and a surface B that is locked or has its DC out costs the presenter a frame,
// never the lock or DC.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "band_facts.h"
#include "counter_clock.h"
#include "direct_draw_host.h"
#include "host_window.h"
#include "screen_grab.h"
#include "stretch_presenter.h"
#include "timing_budgets.h"

namespace {

using band::BandRows;
// Band row r's colour: neighbours differ in every channel a filter could blend.
constexpr COLORREF BandColours[] = {RGB(255, 0, 0), RGB(0, 0, 0),     RGB(0, 255, 0), RGB(255, 255, 255),
                                    RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),   RGB(0, 255, 255)};
constexpr COLORREF BelowBand = RGB(128, 128, 128);
// Per channel. Only screen rows that lie wholly within one band row are read: nearest
// sampling (Wine's) gives them its colour exactly, a linear filter blends at most about a
// quarter of the neighbour in.
constexpr int ColourTolerance = 80;

COLORREF BandColour(int row)
{
    return BandColours[row % (sizeof BandColours / sizeof BandColours[0])];
}

void Fill(HDC dc, const RECT &rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A B, G, R, X pixel against a COLORREF.
bool Near(const std::uint8_t *pixel, COLORREF colour)
{
    return std::abs(pixel[2] - GetRValue(colour)) <= ColourTolerance &&
        std::abs(pixel[1] - GetGValue(colour)) <= ColourTolerance &&
        std::abs(pixel[0] - GetBValue(colour)) <= ColourTolerance;
}

std::string Describe(const std::uint8_t *pixel)
{
    return "R " + std::to_string(pixel[2]) + " G " + std::to_string(pixel[1]) + " B " + std::to_string(pixel[0]);
}

// One window for the whole suite, as the window class registers once a process; DirectDraw
// held for each test in the way its parameter names.
class StretchPresenter : public ::testing::TestWithParam<Cooperation> {
protected:
    static void SetUpTestSuite()
    {
        window = CreateHostWindow(true);
        ASSERT_NE(window, nullptr);
    }

    static void TearDownTestSuite() { DestroyWindow(window); }

    void SetUp() override
    {
        ASSERT_NE(window, nullptr);
        host = std::make_unique<DirectDrawHost>();
        std::string openError;
        ASSERT_TRUE(host->Open(window, GetParam(), openError)) << openError;
        HDC dc = nullptr;
        ASSERT_EQ(host->Picture()->GetDC(&dc), DD_OK);
        Fill(dc, {0, 0, PictureWidth, PictureHeight}, BelowBand);
        for (int row = 0; row < BandRows; ++row)
            Fill(dc, {0, row, PictureWidth, row + 1}, BandColour(row));
        ASSERT_EQ(host->Picture()->ReleaseDC(dc), DD_OK);
    }

    static HWND window;
    std::unique_ptr<DirectDrawHost> host;
};

HWND StretchPresenter::window = nullptr;

INSTANTIATE_TEST_SUITE_P(Presenting, StretchPresenter,
                         ::testing::Values(Cooperation::WholeScreen, Cooperation::FullScreen),
                         [](const ::testing::TestParamInfo<Cooperation> &info) {
                             return info.param == Cooperation::FullScreen ? "FullScreenFlip" : "WholeScreenBlt";
                         });

TEST_P(StretchPresenter, ShowsSurfaceBScaledAcrossTheWholeScreen)
{
    ::StretchPresenter presenter(*host);
    presenter.WaitForNextFrame();
    presenter.WaitForNextFrame();
    const PresentCounts counts = presenter.Stop();
    ASSERT_GE(counts.presented, 1) << counts.skippedBusy << " skipped, " << counts.failed << " failed";

    const int screenRows = GetSystemMetrics(SM_CYSCREEN);
    const double scale = static_cast<double>(screenRows) / PictureHeight;
    const int bandEnd = static_cast<int>(BandRows * scale);  // the band's last screen row, or the first below it
    ScreenGrab grab(bandEnd + 4);
    ASSERT_TRUE(grab.Capture(grab.Rows()));
    const int columns[] = {0, grab.Width() / 2, grab.Width() - 1};
    int rowsRead = 0;
    for (int y = 0; y < grab.Rows(); ++y) {
        // The screen row's extent in band rows.
        const double top = y / scale, bottom = (y + 1) / scale;
        const int bandRow = static_cast<int>(top);
        if (bandRow < BandRows && bottom > bandRow + 1)
            continue;
        const COLORREF expected = bandRow < BandRows ? BandColour(bandRow) : BelowBand;
        for (const int x : columns) {
            const std::uint8_t *pixel = grab.Pixels() + (static_cast<std::ptrdiff_t>(y) * grab.Width() + x) * 4;
            EXPECT_TRUE(Near(pixel, expected))
                << "screen row " << y << " column " << x << " (band row " << bandRow << "): " << Describe(pixel);
        }
        ++rowsRead;
    }
    // Every band row shows on at least one row read, and the rows below it too.
    EXPECT_GE(rowsRead, BandRows + 2);
}

// The plug-in's way with surface B: Lock, then its DC, then leave it alone a while, again
// and again. None of them may fail while the presenter runs (a presenter that locked
// surface B itself would make some fail), and the presenter, refused while it is busy,
// keeps its frame rate rather than waiting for the surface.
TEST_P(StretchPresenter, SkipsFramesWhileSurfaceBIsBusyAndNeverBlocksItsLock)
{
    constexpr double BusyMs = 300;
    constexpr DWORD HeldMs = 10;  // each of the lock and the DC
    constexpr DWORD FreeMs = 7;   // the frames' phase drifts against the rounds of 27 ms
    ::StretchPresenter presenter(*host);
    IDirectDrawSurface7 *surface = host->Picture();
    int rounds = 0;
    const LONGLONG start = Timestamp();
    while (MillisecondsBetween(start, Timestamp()) < BusyMs) {
        DDSURFACEDESC2 locked = {};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK) << "round " << rounds;
        Sleep(HeldMs);
        ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
        HDC dc = nullptr;
        ASSERT_EQ(surface->GetDC(&dc), DD_OK) << "round " << rounds;
        Sleep(HeldMs);
        ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
        Sleep(FreeMs);
        ++rounds;
    }
    presenter.WaitForNextFrame();
    const PresentCounts counts = presenter.Stop();
    // Busy three quarters of 300 ms: about 14 frames refused. A presenter that waited
    // for the surface instead would show one or none.
    EXPECT_GE(counts.skippedBusy, 4);
    EXPECT_GE(counts.presented, 1);
    EXPECT_EQ(counts.failed, 0);
}

// Frames come once a period: neither stalled nor spinning.
TEST_P(StretchPresenter, PresentsOnceAFrame)
{
    constexpr DWORD RunMs = 500;
    ::StretchPresenter presenter(*host);
    Sleep(RunMs);
    const PresentCounts counts = presenter.Stop();
    const long frames = counts.presented + counts.skippedBusy + counts.failed;
    EXPECT_EQ(counts.presented, frames);
    const double periods = RunMs / PresentPeriodMs;  // 31 at 16 ms
    EXPECT_GE(frames, static_cast<long>(periods * timing::PresentedShareUnderLoad));
    EXPECT_LE(frames, static_cast<long>(periods * timing::PresentedOverrun));
}

}  // namespace
