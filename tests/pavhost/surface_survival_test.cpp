// pavhost's check that the host's surfaces and display mode outlive the calls: what it
// names, each kind once, where it is first seen; and a real loss, read from a host in
// exclusive full-screen mode whose activation a window of another thread takes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "direct_draw_host.h"
#include "host_window.h"
#include "stretch_presenter.h"
#include "surface_survival.h"

namespace {

using Lines = std::vector<std::string>;

constexpr const char *When = "call 3 PostStart slot 0";
const DisplayMode Desktop = {1024, 768, 32, 60};

HostState State(HRESULT surfaceA, HRESULT surfaceB, long lostPresents, const DisplayMode &mode)
{
    HostState state;
    state.surfaceALost = surfaceA;
    state.surfaceBLost = surfaceB;
    state.lostPresents = lostPresents;
    state.mode = mode;
    return state;
}

TEST(SurfaceSurvival, EachLossOrChangeIsNamedWithWhatItIsNow)
{
    const std::string a = std::string(When) + ": expected surface A kept, IsLost answers DDERR_SURFACELOST";
    const std::string b = std::string(When) + ": expected surface B kept, IsLost answers 0x80004005";
    const std::string presents =
        std::string(When) + ": expected every present to succeed, 7 answered DDERR_SURFACELOST";
    const std::string mode = std::string(When) + ": expected the display mode kept at 1024x768, 32 bits, 60 Hz, it is ";
    const struct {
        const char *name;
        HostState now;
        Lines named;
    } cases[] = {
        {"all kept", State(DD_OK, DD_OK, 0, Desktop), {}},
        {"surface A lost", State(DDERR_SURFACELOST, DD_OK, 0, Desktop), {a}},
        {"surface B answering another failure", State(DD_OK, E_FAIL, 0, Desktop), {b}},
        {"presents lost", State(DD_OK, DD_OK, 7, Desktop), {presents}},
        {"another size and depth", State(DD_OK, DD_OK, 0, {800, 600, 16, 60}), {mode + "800x600, 16 bits, 60 Hz"}},
        {"another refresh rate", State(DD_OK, DD_OK, 0, {1024, 768, 32, 75}), {mode + "1024x768, 32 bits, 75 Hz"}},
        {"a mode that cannot be read", State(DD_OK, DD_OK, 0, {}), {mode + "0x0, 0 bits, 0 Hz"}},
        {"everything at once",
         State(DDERR_SURFACELOST, E_FAIL, 7, {800, 600, 16, 60}),
         {a, b, presents, mode + "800x600, 16 bits, 60 Hz"}},
    };
    for (const auto &testCase : cases) {
        SurvivalCheck check(Desktop);
        EXPECT_EQ(check.Look(testCase.now, When), testCase.named) << testCase.name;
        EXPECT_EQ(check.Look(testCase.now, "call 4 PostQueue slot 0"), Lines{}) << testCase.name << ", looked at again";
    }
}

// Lost surfaces stay lost and their presents keep failing: a kind named once is not named
// for every later call, while a kind seen later still is, where it is first seen.
TEST(SurfaceSurvival, AKindAlreadyNamedIsNotNamedAgainButANewOneIs)
{
    SurvivalCheck check(Desktop);
    EXPECT_EQ(check.Look(State(DDERR_SURFACELOST, DD_OK, 0, Desktop), "call 20 InterlaceStart option 0"),
              Lines{"call 20 InterlaceStart option 0: expected surface A kept, IsLost answers DDERR_SURFACELOST"});
    EXPECT_EQ(
        check.Look(State(DDERR_SURFACELOST, DD_OK, 31, Desktop), "call 21 InterlaceStop option 0"),
        Lines{"call 21 InterlaceStop option 0: expected every present to succeed, 31 answered DDERR_SURFACELOST"});
    EXPECT_EQ(check.Look(State(DDERR_SURFACELOST, DD_OK, 62, Desktop), "after the last call"), Lines{});
}

constexpr DWORD SettleMs = 200;  // the host's window shown and a few frames flipped
constexpr DWORD ShownMs = 400;   // the other window: long enough for many frames

constexpr const char *OtherWindowClass = "PavHostSurvivalTestWindow";

// Handles this thread's messages for `ms`: a window of another thread that takes the
// activation sends the host's window WM_ACTIVATEAPP, which must be handled to take effect.
void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        PumpMessages();
        Sleep(5);
    }
}

// A topmost popup across the top of the screen, as the interlace hooks' overlay window
// is, shown with `showCommand` for ShownMs, its messages handled, then destroyed.
void ShowOtherWindowAWhile(int showCommand)
{
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, OtherWindowClass, "other", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN), 16,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    PumpFor(ShownMs);
    DestroyWindow(window);
    PumpMessages();
}

// From another thread, as a host that calls the hooks from a thread other than its
// window's: the host's thread keeps handling its messages meanwhile.
void ShowOtherWindowFromAnotherThread(int showCommand)
{
    std::atomic<bool> done{false};
    std::thread other([&] {
        ShowOtherWindowAWhile(showCommand);
        done = true;
    });
    while (!done) {
        PumpMessages();
        Sleep(5);
    }
    other.join();
}

// Activation that stays within the host's thread costs it nothing; a window of another
// thread that takes it sends WM_ACTIVATEAPP, and the full-screen host loses its primary
// surface (IsLost, Flip: DDERR_SURFACELOST) while its system-memory picture is kept.
TEST(SurfaceSurvival, OnlyAnotherThreadsWindowTakingTheActivationCostsAFullScreenHostItsSurfaces)
{
    WNDCLASSA otherClass = {};
    otherClass.lpfnWndProc = DefWindowProcA;
    otherClass.hInstance = GetModuleHandleA(nullptr);
    otherClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    otherClass.lpszClassName = OtherWindowClass;
    ASSERT_NE(RegisterClassA(&otherClass), 0);
    HWND window = CreateHostWindow(true);
    ASSERT_NE(window, nullptr);
    const struct {
        const char *name;
        int showCommand;
        bool fromAnotherThread;
        bool costsTheSurfaces;
    } cases[] = {
        {"shown with activation from the host's thread", SW_SHOW, false, false},
        {"shown without activation from another thread", SW_SHOWNA, true, false},
        {"shown with activation from another thread", SW_SHOW, true, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DirectDrawHost host;
        std::string error;
        ASSERT_TRUE(host.Open(window, Cooperation::FullScreen, error)) << error;
        const HostSurfaces surfaces = {host.Primary(), host.Picture()};
        SurvivalCheck check(host.ModeAtOpen());
        StretchPresenter presenter(host);
        PumpFor(SettleMs);
        ASSERT_EQ(check.Look(ReadHostState(host, surfaces), "before"), Lines{});

        if (testCase.fromAnotherThread)
            ShowOtherWindowFromAnotherThread(testCase.showCommand);
        else
            ShowOtherWindowAWhile(testCase.showCommand);
        const Lines named = check.Look(ReadHostState(host, surfaces), "shown");
        if (!testCase.costsTheSurfaces) {
            EXPECT_EQ(named, Lines{});
            continue;
        }
        ASSERT_EQ(named.size(), 2u) << ::testing::PrintToString(named);
        EXPECT_EQ(named[0], "shown: expected surface A kept, IsLost answers DDERR_SURFACELOST");
        EXPECT_EQ(named[1].rfind("shown: expected every present to succeed, ", 0), 0u) << named[1];
    }
}

}  // namespace
