// The interlace hooks on the real screen: the overlay window, the code as the screen
// shows it, and the thread given back whatever happens to the window's messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "PavLum_DD7.h"
#include "hooks/slot_state.h"
#include "signal/overlay_state.h"
#include "signal/window_signaller.h"
#include "support/band_reading.h"
#include "support/recording_surface.h"
#include "support/screen_watch.h"

using namespace testsupport;

namespace {

constexpr COLORREF Beneath = RGB(255, 0, 255);
constexpr double HoldMs = 1500;
constexpr double SlackMs = 500;   // generous: a loaded machine may wake late

bool OverlayClassRegistered()
{
    WNDCLASSA info;
    return GetClassInfoA(GetModuleHandleA(nullptr), OverlayClass, &info) != 0;
}

bool OverlayWindowExists() { return FindWindowA(OverlayClass, OverlayTitle) != nullptr; }

double TimeCall(uint32_t (*call)(), uint32_t &result)
{
    const LONGLONG start = Timestamp();
    result = call();
    return MillisecondsBetween(start, Timestamp());
}

// The same, with a message hook of this thread in place for the call.
double TimeCallHooked(int hookKind, HOOKPROC procedure, uint32_t (*call)(), uint32_t &result)
{
    HHOOK hook = SetWindowsHookExA(hookKind, procedure, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook, nullptr);
    const double elapsed = TimeCall(call, result);
    UnhookWindowsHookEx(hook);
    return elapsed;
}

uint32_t CallInterlaceStart() { return Pav_DD7InterlaceStart(0xCCCCCCCC, 0); }
uint32_t CallInterlaceStop() { return Pav_DD7InterlaceStop(0, 0); }

class Overlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots carry a pattern, to show that no interlace hook touches them.
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot) {
            slotActive[slot] = slot & 1;
            slotStartShown[slot] = (slot >> 1) & 1;
        }
    }
    void TearDown() override
    {
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot) {
            EXPECT_EQ(slotActive[slot], slot & 1) << "slot " << slot;
            EXPECT_EQ(slotStartShown[slot], (slot >> 1) & 1) << "slot " << slot;
        }
        EXPECT_FALSE(OverlayWindowExists()) << "an overlay window was left on the screen";
        EXPECT_FALSE(OverlayClassRegistered()) << "the overlay class was left registered";
    }
};

void ExpectLastsTheHold(double elapsed)
{
    EXPECT_GE(elapsed, HoldMs);
    EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + SlackMs);
}

TEST_F(Overlay, StartThenStopShowEachCodeInAWindowOfItsOwnAcrossTheTopOfTheScreen)
{
    BackdropWindow backdrop(Beneath);
    ScreenWatch watch(Beneath);
    uint32_t result;
    const double startMs = TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(startMs);
    EXPECT_FALSE(OverlayWindowExists());
    EXPECT_FALSE(OverlayClassRegistered());
    const double stopMs = TimeCall(CallInterlaceStop, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(stopMs);
    const std::vector<OverlaySighting> sightings = watch.Finish();

    ASSERT_EQ(sightings.size(), 2u);
    const ShownCode expected[] = {ShownCode::Interlace, ShownCode::Stop};
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (size_t i = 0; i < 2; ++i) {
        const OverlaySighting &seen = sightings[i];
        SCOPED_TRACE(ShownCodeName(expected[i]));
        EXPECT_EQ(seen.code, expected[i]) << "rows 0-15 did not spell the code across the whole width";
        EXPECT_TRUE(seen.belowBandKept) << "scan line 16 did not show what lies beneath";
        EXPECT_TRUE(seen.style & WS_POPUP);
        EXPECT_FALSE(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME | WS_CHILD));
        EXPECT_TRUE(seen.exStyle & WS_EX_TOPMOST);
        EXPECT_EQ(seen.rect.left, 0);
        EXPECT_EQ(seen.rect.top, 0);
        EXPECT_EQ(seen.rect.right, screenWidth);
        EXPECT_EQ(seen.rect.bottom, 16);
        // Sampled from the outside, the code stays whole for most of the hold.
        EXPECT_GE(seen.codeLastMs - seen.codeFirstMs, HoldMs - 100);
        EXPECT_LE(seen.codeLastMs - seen.codeFirstMs, HoldMs + SlackMs);
    }
}

TEST_F(Overlay, AnOptionOtherThanZeroIsRefusedAtOnceAndChangesNothing)
{
    overlayRows = 7;
    overlayCode = &StartCode;
    overlayHoldMs = 123;
    for (uint32_t option : {1u, 2u, 0x80000000u, 0xFFFFFFFFu}) {
        for (auto hook : {Pav_DD7InterlaceStart, Pav_DD7InterlaceStop}) {
            const LONGLONG start = Timestamp();
            EXPECT_EQ(hook(0, option), static_cast<uint32_t>(ResultFailed)) << option;
            EXPECT_LT(MillisecondsBetween(start, Timestamp()), 100.0);
            EXPECT_FALSE(OverlayWindowExists());
        }
    }
    EXPECT_EQ(overlayRows, 7u);
    EXPECT_EQ(overlayCode, &StartCode);
    EXPECT_EQ(overlayHoldMs, 123u);
}

TEST_F(Overlay, ReversedInterlacingIsAlwaysRefused)
{
    const uint32_t values[] = {0, 1, 0xFFFFFFFF};
    for (uint32_t a : values)
        for (uint32_t b : values) {
            const LONGLONG start = Timestamp();
            EXPECT_EQ(Pav_DD7InterlaceReversed(a, b, a ^ b), static_cast<uint32_t>(ResultFailed));
            EXPECT_LT(MillisecondsBetween(start, Timestamp()), 100.0);
        }
    EXPECT_FALSE(OverlayWindowExists());
}

TEST_F(Overlay, AQuitPostedBeforeTheCallIsGivenBackToTheHost)
{
    PostQuitMessage(42);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + SlackMs);
    EXPECT_FALSE(OverlayWindowExists());
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the host's quit was swallowed";
    EXPECT_EQ(message.wParam, 42u);
}

// Turns chosen messages of the overlay window into WM_NULL as the loop takes them,
// the way a lost post or a timer that never fires looks to the window.
UINT swallowedMessage;
LRESULT CALLBACK SwallowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == swallowedMessage)
        message->message = WM_NULL;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Overlay, ALostDrawingMessageOrTimerStillEndsTheCallSoonAfterTheHold)
{
    for (UINT lost : {ShowCodeMessage, static_cast<UINT>(WM_TIMER)}) {
        SCOPED_TRACE(lost == WM_TIMER ? "timer lost" : "drawing message lost");
        swallowedMessage = lost;
        uint32_t result;
        const double elapsed = TimeCallHooked(WH_GETMESSAGE, SwallowMessage, CallInterlaceStop, result);
        EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
        EXPECT_GE(elapsed, HoldMs);
        EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + SlackMs);
        EXPECT_FALSE(OverlayWindowExists());
        EXPECT_FALSE(OverlayClassRegistered());
    }
}

// Calls a hook again from inside the loop, as a message handler of the host might.
uint32_t innerResult;
double innerMs;
LRESULT CALLBACK EnterAgain(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == ShowCodeMessage) {
        const LONGLONG start = Timestamp();
        innerResult = Pav_DD7InterlaceStop(0, 0);
        innerMs = MillisecondsBetween(start, Timestamp());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Overlay, EnteredAgainWhileItsWindowIsUpItRefusesAndLeavesTheWindowAlone)
{
    ScreenWatch watch(Beneath);
    innerResult = ResultOk;
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_GETMESSAGE, EnterAgain, CallInterlaceStart, result);
    const std::vector<OverlaySighting> sightings = watch.Finish();

    EXPECT_EQ(innerResult, static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(innerMs, 100.0);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(elapsed);
    EXPECT_EQ(overlayCode, &InterlaceCode);
    ASSERT_EQ(sightings.size(), 1u);
    EXPECT_EQ(sightings[0].code, ShownCode::Interlace);
}

TEST_F(Overlay, WaitingForTheTimerLeavesTheProcessorAndTheHostsMessagesAlone)
{
    // A host window of this thread with a paint pending all through the call.
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 100, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    PostMessageA(host, WM_APP, 7, 0);

    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);

    auto ticks = [](const FILETIME &t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    const double cpuMs =
        (ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore)) / 10000.0;
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(elapsed);
    // A loop that polls shows nearly all of the call here.
    EXPECT_LT(cpuMs, elapsed * 0.2) << "cpu " << cpuMs << " ms of " << elapsed << " ms";

    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, host, WM_APP, WM_APP, PM_REMOVE)) << "the host's message was taken";
    DestroyWindow(host);
}

TEST_F(Overlay, AClassThatCannotBeRegisteredMeansNoWindowAndNoWait)
{
    // Someone else's class of the same name and instance makes registration fail.
    WNDCLASSA taken = {};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(nullptr);
    taken.lpszClassName = OverlayClass;
    ASSERT_NE(RegisterClassA(&taken), 0);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    EXPECT_LT(elapsed, 100.0);
    EXPECT_FALSE(OverlayWindowExists());
    EXPECT_TRUE(OverlayClassRegistered()) << "a class the plug-in did not register was released";
    UnregisterClassA(OverlayClass, GetModuleHandleA(nullptr));
}

LRESULT CALLBACK RefuseOverlayCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (lstrcmpA(name, OverlayClass) == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Overlay, AWindowThatCannotBeCreatedMeansNoWaitAndTheClassReleased)
{
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_CBT, RefuseOverlayCreation, CallInterlaceStop, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    EXPECT_LT(elapsed, 100.0);
}

TEST_F(Overlay, NoRowsStillHoldsAndRemovesTheWindow)
{
    const LONGLONG start = Timestamp();
    EXPECT_EQ(ShowCodeInWindow(0, StartCode, 0, 300), static_cast<uint32_t>(ResultOk));
    const double elapsed = MillisecondsBetween(start, Timestamp());
    EXPECT_GE(elapsed, 300.0);
    EXPECT_LE(elapsed, 300 + OverlayGraceMs + SlackMs);
}

} // namespace
