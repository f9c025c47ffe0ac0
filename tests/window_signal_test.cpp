// The interlace hooks on the real screen: the overlay window, the code as the screen
// shows it, and the thread given back whatever happens to the window's messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "PavLum_DD7.h"
#include "hooks/slot_state.h"
#include "signal/overlay_names.h"
#include "signal/window_signaller.h"
#include "band_reading.h"
#include "import_patch.h"
#include "overlay_seam.h"
#include "recording_surface.h"
#include "screen_watch.h"
#include "timing_budgets.h"

using namespace testsupport;

namespace {

// The tests that open a backdrop give the screen watch this same colour, so a pixel just under the
// band can be told apart from the overlay's own.
constexpr COLORREF Beneath = RGB(255, 0, 255);
constexpr double HoldMs = band::LongHoldMs;  // the interlace hooks' hold

// The class is looked up under the executable's own instance, the same one under which the tests
// further down register classes of that name themselves.
bool OverlayClassRegistered()
{
    WNDCLASSA info;
    return GetClassInfoA(GetModuleHandleA(nullptr), OverlayClass, &info) != 0;
}

// Class and title must both match. A window of the same class titled "theirs", as one test
// creates, therefore does not count as the overlay.
bool OverlayWindowExists()
{
    return FindWindowA(OverlayClass, OverlayTitle) != nullptr;
}

// A null window is answered with false, because callers pass on handles that may well be null: a
// thread message such as WM_QUIT carries no window, and WindowFromDC gives null for a memory
// device context.
bool IsOverlay(HWND window)
{
    char name[64] = {};
    return window != nullptr && GetClassNameA(window, name, sizeof name) != 0 && lstrcmpA(name, OverlayClass) == 0;
}

// The elapsed milliseconds are the return value and the hook's own result comes back through the
// reference, so a test can check both from one call.
double TimeCall(uint32_t (*call)(), uint32_t &result)
{
    const LONGLONG start = Timestamp();
    result = call();
    return MillisecondsBetween(start, Timestamp());
}

// The same, with a message hook of this thread in place for the call.
double TimeCallHooked(int hookKind, HOOKPROC procedure, uint32_t (*call)(), uint32_t &result)
{
    // A null module with this thread's id installs a hook for this thread alone, with its
    // procedure in this program. The procedures thus run on the calling thread, inside the call
    // being timed, and can share plain globals with the test.
    HHOOK hook = SetWindowsHookExA(hookKind, procedure, nullptr, GetCurrentThreadId());
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
    // function returns a double. The call still runs if the hook could not be set.
    EXPECT_NE(hook, nullptr);
    const double elapsed = TimeCall(call, result);
    UnhookWindowsHookEx(hook);
    return elapsed;
}

uint32_t CallInterlaceStart()
{
    // The first argument is deliberately not the zero that the stop call passes; success is
    // expected with either. The second is the option, and the tests expect any of the nonzero ones
    // they try to be refused.
    return Pav_DD7InterlaceStart(0xCCCCCCCC, 0);
}
uint32_t CallInterlaceStop()
{
    return Pav_DD7InterlaceStop(0, 0);
}

// Every test on this fixture ends with the same checks: slots unchanged, no overlay window, no
// overlay class. A test that says nothing of the clean-up in its own body still relies on TearDown
// for it, and must remove any class or window of the overlay's name that it made itself.
class WindowSignal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots carry a pattern, to show that no interlace hook touches them.
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot) {
            // The two low bits of the slot number give the two values, so slots 0, 1, 2 and 3
            // would hold the pairs 0/0, 1/0, 0/1 and 1/1. Writing one constant over neighbouring
            // slots then shows up in at least one of them.
            slotActive[slot] = slot & 1;
            slotStartShown[slot] = (slot >> 1) & 1;
        }
    }
    void TearDown() override
    {
        // The expected values are worked out again from the slot number, so no saved copy is
        // needed. EXPECT lets the loop go on, which reports each changed slot and still reaches
        // the window and class checks below.
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot) {
            EXPECT_EQ(slotActive[slot], slot & 1) << "slot " << slot;
            EXPECT_EQ(slotStartShown[slot], (slot >> 1) & 1) << "slot " << slot;
        }
        EXPECT_FALSE(OverlayWindowExists()) << "an overlay window was left on the screen";
        EXPECT_FALSE(OverlayClassRegistered()) << "the overlay class was left registered";
    }
};

// The lower bound has no allowance, while the upper one adds the overlay's grace, because the
// loop's own deadline may end the call instead of the timer. With a hold of 1500 ms, the call must
// take from 1500 ms up to 2000 ms plus the grace.
void ExpectLastsTheHold(double elapsed)
{
    EXPECT_GE(elapsed, HoldMs);
    EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + timing::OverlayHoldSlackMs);
}

TEST_F(WindowSignal, StartThenStopShowEachCodeInAWindowOfItsOwnAcrossTheTopOfTheScreen)
{
    // The backdrop is declared before the watch so that it is up when sampling starts and, as
    // locals are destroyed in reverse order, is still up when the watch goes.
    BackdropWindow backdrop(Beneath);
    ScreenWatch watch(Beneath);
    uint32_t result;
    const double startMs = TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(startMs);
    // Checked between the two calls as well as in TearDown: the next call replaces a class left
    // under its name, so something the first call left behind could otherwise go unnoticed.
    EXPECT_FALSE(OverlayWindowExists());
    EXPECT_FALSE(OverlayClassRegistered());
    const double stopMs = TimeCall(CallInterlaceStop, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(stopMs);
    const std::vector<OverlaySighting> sightings = watch.Finish();

    // This must be an ASSERT, because the loop below indexes two sightings. More than two would
    // mean that a code was seen in separate pieces or that another overlay came up.
    ASSERT_EQ(sightings.size(), 2u);
    const ShownCode expected[] = {ShownCode::Interlace, ShownCode::Stop};
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (size_t i = 0; i < 2; ++i) {
        const OverlaySighting &seen = sightings[i];
        SCOPED_TRACE(ShownCodeName(expected[i]));
        EXPECT_EQ(seen.code, expected[i]) << "rows 0-15 did not spell the code across the whole width";
        EXPECT_TRUE(seen.belowBandKept) << "scan line 16 did not show what lies beneath";
        EXPECT_TRUE(seen.style & WS_POPUP);
        // The mask is nonzero if even one of these bits is set, so a single frame or child style
        // fails the check.
        EXPECT_FALSE(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME | WS_CHILD));
        EXPECT_TRUE(seen.exStyle & WS_EX_TOPMOST);
        EXPECT_EQ(seen.rect.left, 0);
        EXPECT_EQ(seen.rect.top, 0);
        EXPECT_EQ(seen.rect.right, screenWidth);
        EXPECT_EQ(seen.rect.bottom, 16);
        // Sampled from the outside, the code stays whole for most of the hold.
        EXPECT_GE(seen.codeLastMs - seen.codeFirstMs, HoldMs - timing::SampledHoldShortfallMs);
        // This span is the code's visible time, not the length of the call. For a 1500 ms hold it
        // must lie between 1400 and 2000 ms.
        EXPECT_LE(seen.codeLastMs - seen.codeFirstMs, HoldMs + timing::OverlayHoldSlackMs);
    }
}

// Makes ShowWindow of the overlay return late, as it does when another thread of the
// process keeps the window system busy: longer than the hold and its grace together.
constexpr DWORD SlowShowMs = 2000;
LRESULT CALLBACK ShowSlowly(int code, WPARAM wParam, LPARAM lParam)
{
    // WH_CALLWNDPROC passes a CWPSTRUCT, before the window procedure gets the sent message. It may
    // be read only when code is HC_ACTION, which the condition below tests first.
    const auto *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    // For WM_SHOWWINDOW a nonzero wParam means the window is being shown, so hiding it costs no
    // delay. The sleep runs on the calling thread, which holds ShowWindow up from within.
    if (code == HC_ACTION && sent->message == WM_SHOWWINDOW && sent->wParam && IsOverlay(sent->hwnd))
        Sleep(SlowShowMs);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, AWindowSlowToShowStillShowsTheCodeWholeForTheHold)
{
    // If the show took less time than this, a deadline counted from before the show would not yet
    // have passed when the window appeared, and the test could succeed without proving anything.
    static_assert(SlowShowMs > HoldMs + OverlayGraceMs, "the show must outlast the hold's own deadline");
    BackdropWindow backdrop(Beneath);
    ScreenWatch watch(Beneath);
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_CALLWNDPROC, ShowSlowly, CallInterlaceStart, result);
    const std::vector<OverlaySighting> sightings = watch.Finish();

    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    // The full hold must follow the slow show: at least 2000 + 1500 = 3500 ms. A hold counted from
    // the start of the call would end sooner.
    EXPECT_GE(elapsed, SlowShowMs + HoldMs);
    EXPECT_LE(elapsed, SlowShowMs + HoldMs + OverlayGraceMs + timing::OverlayHoldSlackMs);
    ASSERT_EQ(sightings.size(), 1u);
    EXPECT_EQ(sightings[0].code, ShownCode::Interlace) << "the code never reached the screen";
    EXPECT_GE(sightings[0].codeLastMs - sightings[0].codeFirstMs, HoldMs - timing::SampledHoldShortfallMs);
}

TEST_F(WindowSignal, AnOptionOtherThanZeroIsRefusedAtOnceAndChangesNothing)
{
    // These values differ from what an interlace call would set: 7 rows instead of 16 and 123 ms
    // instead of the long hold. A refused call that stored its settings before checking the option
    // would be caught below.
    SetOverlayVariables({7, &StartCode, 123});
    // Besides small values, the list has one with just the top bit set, which a check of the low
    // bits or a signed "greater than zero" would let through, and one with every bit set.
    for (uint32_t option : {1u, 2u, 0x80000000u, 0xFFFFFFFFu}) {
        for (auto hook : {Pav_DD7InterlaceStart, Pav_DD7InterlaceStop}) {
            const LONGLONG start = Timestamp();
            EXPECT_EQ(hook(0, option), static_cast<uint32_t>(ResultFailed)) << option;
            EXPECT_LT(MillisecondsBetween(start, Timestamp()), timing::AtOnceMs);
            EXPECT_FALSE(OverlayWindowExists());
        }
    }
    const OverlayVariables after = OverlayVariablesNow();
    EXPECT_EQ(after.rows, 7u);
    EXPECT_EQ(after.code, &StartCode);
    EXPECT_EQ(after.holdMs, 123u);
}

TEST_F(WindowSignal, ReversedInterlacingIsAlwaysRefused)
{
    // All nine pairs are tried, with a third argument that varies too: equal values give 0, while
    // 1 and 0xFFFFFFFF give 0xFFFFFFFE. No combination may be accepted.
    const uint32_t values[] = {0, 1, 0xFFFFFFFF};
    for (uint32_t a : values)
        for (uint32_t b : values) {
            const LONGLONG start = Timestamp();
            EXPECT_EQ(Pav_DD7InterlaceReversed(a, b, a ^ b), static_cast<uint32_t>(ResultFailed));
            EXPECT_LT(MillisecondsBetween(start, Timestamp()), timing::AtOnceMs);
        }
    EXPECT_FALSE(OverlayWindowExists());
}

TEST_F(WindowSignal, AQuitPostedBeforeTheCallCutsItShortAndIsGivenBackToTheHost)
{
    // The quit belongs to the thread and not to a window, so the overlay's message loop meets it
    // although the host posted it earlier.
    PostQuitMessage(42);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultFailed));
    EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + timing::OverlayHoldSlackMs);
    EXPECT_FALSE(OverlayWindowExists());
    MSG message;
    // The null window filter lets PeekMessage find the thread's WM_QUIT. Removing it here also
    // matters for later tests, whose calls on this thread would otherwise be cut short by it.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the host's quit was swallowed";
    // The exit code must survive as well, so handing back a quit with some other code would not
    // do.
    EXPECT_EQ(message.wParam, 42u);
}

// Turns chosen messages of the overlay window into WM_NULL as the loop takes them,
// the way a lost post or a timer that never fires looks to the window.
UINT swallowedMessage;
// A WH_GETMESSAGE hook may change the message before GetMessage or PeekMessage returns it, so the
// loop sees the altered one. Checking for PM_REMOVE leaves alone a message that is merely being
// looked at and stays in the queue.
LRESULT CALLBACK SwallowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == swallowedMessage)
        message->message = WM_NULL;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, ALostDrawingMessageOrTimerStillEndsTheCallSoonAfterTheHold)
{
    // Without its timer the code is still held, by the loop's own deadline; without the
    // drawing message it never showed, and the host hears of it.
    const struct {
        const char *name;
        UINT lost;
        uint32_t result;
    } cases[] = {
        {"drawing message lost", ShowCodeMessage, ResultFailed},
        {"timer lost", WM_TIMER, ResultOk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        swallowedMessage = c.lost;
        uint32_t result;
        const double elapsed = TimeCallHooked(WH_GETMESSAGE, SwallowMessage, CallInterlaceStop, result);
        EXPECT_EQ(result, c.result);
        // Even the failing case must last the hold. The timer is started only after the drawing,
        // so with the drawing message lost there is no timer at all and the loop's deadline is
        // what ends the call.
        EXPECT_GE(elapsed, HoldMs);
        EXPECT_LE(elapsed, HoldMs + OverlayGraceMs + timing::OverlayHoldSlackMs);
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
    // At this point the drawing message has been taken from the queue but not yet dispatched: the
    // overlay window exists and the outer call is in the middle of its loop. The outcome goes into
    // globals because a hook procedure cannot return it to the test.
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == ShowCodeMessage) {
        const LONGLONG start = Timestamp();
        innerResult = Pav_DD7InterlaceStop(0, 0);
        innerMs = MillisecondsBetween(start, Timestamp());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, EnteredAgainWhileItsWindowIsUpItRefusesAndLeavesTheWindowAlone)
{
    ScreenWatch watch(Beneath);
    // Starting from success means the test also fails if the hook never made the inner call, since
    // failure is expected below.
    innerResult = ResultOk;
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_GETMESSAGE, EnterAgain, CallInterlaceStart, result);
    const std::vector<OverlaySighting> sightings = watch.Finish();

    EXPECT_EQ(innerResult, static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(innerMs, timing::AtOnceMs);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(elapsed);
    // The inner call asked for the stop code. Finding the interlace code still stored shows that
    // it was refused before it overwrote what the outer call was using.
    EXPECT_EQ(OverlayVariablesNow().code, &InterlaceCode);
    ASSERT_EQ(sightings.size(), 1u);
    EXPECT_EQ(sightings[0].code, ShownCode::Interlace);
}

TEST_F(WindowSignal, WaitingForTheTimerLeavesTheProcessorAndTheHostsMessagesAlone)
{
    // A host window of this thread with a paint pending all through the call.
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 100, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    // This goes into the same thread queue that the overlay's loop reads, but is addressed to
    // another window. It must still be there afterwards, so the loop may not take messages without
    // regard to their window.
    PostMessageA(host, WM_APP, 7, 0);

    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);

    // A FILETIME is a 64-bit count split in two halves. They are joined before subtracting,
    // because a difference of the low halves alone would be wrong once a carry reaches the high
    // one.
    auto ticks = [](const FILETIME &t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // The ticks are 100 ns long, 10000 to a millisecond: 300000 more of kernel time and 200000
    // more of user time make 50 ms. For a call of 1500 ms the share allowed below comes to 300 ms.
    const double cpuMs = (ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore)) / 10000.0;
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(elapsed);
    // A loop that polls shows nearly all of the call here.
    EXPECT_LT(cpuMs, elapsed * timing::WaitingProcessorShare) << "cpu " << cpuMs << " ms of " << elapsed << " ms";

    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, host, WM_APP, WM_APP, PM_REMOVE)) << "the host's message was taken";
    DestroyWindow(host);
}

// The host window's losses of activation or focus, as its window procedure sees them.
std::vector<UINT> hostLosses;
LRESULT CALLBACK RecordHostLosses(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Three of these messages arrive for gains as well as losses, so wParam has to tell them
    // apart. For WM_ACTIVATE only the low word holds the state; the high word says whether the
    // window is minimized.
    const bool lost = (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) ||
        (message == WM_NCACTIVATE && !wParam) || message == WM_KILLFOCUS || (message == WM_ACTIVATEAPP && !wParam);
    if (lost)
        hostLosses.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WindowSignal, TheHostsActiveWindowKeepsActivationAndFocusThroughTheCall)
{
    // A full-screen host that loses activation loses its surfaces.
    WNDCLASSA hostClass = {};
    hostClass.lpfnWndProc = RecordHostLosses;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "PavTestActiveHost";
    ASSERT_NE(RegisterClassA(&hostClass), 0);
    HWND host = CreateWindowExA(0, hostClass.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 0, 100, 50, 50, nullptr,
                                nullptr, hostClass.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    SetForegroundWindow(host);
    SetFocus(host);
    // Without activation to begin with, there would be nothing to lose and the test would prove
    // nothing, so it stops here.
    ASSERT_EQ(GetActiveWindow(), host);
    // Messages recorded while the window was being created and focused are not the call's doing.
    hostLosses.clear();

    uint32_t result;
    TimeCall(CallInterlaceStart, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    EXPECT_TRUE(hostLosses.empty()) << hostLosses.size() << " messages of lost activation or focus, the first 0x"
                                    << std::hex << (hostLosses.empty() ? 0 : hostLosses[0]);
    // The recorded messages catch a loss that was made good before the call returned; these two
    // checks catch a final state that is wrong.
    EXPECT_EQ(GetActiveWindow(), host);
    EXPECT_EQ(GetFocus(), host);
    // The window has to go first, since a class cannot be unregistered while a window of it
    // exists. The losses that this itself records come after the checks.
    DestroyWindow(host);
    UnregisterClassA(hostClass.lpszClassName, hostClass.hInstance);
}

// Takes the place of RegisterClassA and fails as the real one does, with a zero atom and the last
// error set.
ATOM WINAPI RefuseRegistration(const WNDCLASSA *)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

TEST_F(WindowSignal, AClassThatCannotBeRegisteredFailsAtOnceWithNoWindow)
{
    for (bool refused : {true, false}) {
        // Refused outright, or taken by someone else's class of the same name and instance
        // that cannot be released, as a window of it is up.
        SCOPED_TRACE(refused ? "registration refused" : "the name taken by a class with a window");
        WNDCLASSA taken = {};
        taken.lpfnWndProc = DefWindowProcA;
        taken.hInstance = GetModuleHandleA(nullptr);
        taken.lpszClassName = OverlayClass;
        HWND theirs = nullptr;
        if (!refused) {
            ASSERT_NE(RegisterClassA(&taken), 0);
            theirs = CreateWindowExA(0, OverlayClass, "theirs", WS_POPUP, 0, 100, 10, 10, nullptr, nullptr,
                                     taken.hInstance, nullptr);
            ASSERT_NE(theirs, nullptr);
        }
        uint32_t result;
        double elapsed;
        {
            // The optional lets the same timed call run with or without the patch, and the inner
            // block limits the patch to that call, so the checks and the clean-up after it use the
            // real function.
            std::optional<ImportPatch> registration;
            if (refused) {
                registration.emplace("user32.dll", "RegisterClassA", &RefuseRegistration);
                ASSERT_TRUE(registration->Active());
            }
            elapsed = TimeCall(CallInterlaceStart, result);
        }
        EXPECT_EQ(result, static_cast<uint32_t>(ResultFailed));
        EXPECT_LT(elapsed, timing::AtOnceMs);
        EXPECT_FALSE(OverlayWindowExists());
        // In the refused case no class may exist. In the other the class seen is the one
        // registered above, and it must outlive the failed call.
        EXPECT_EQ(OverlayClassRegistered(), !refused) << "a class in use was released";
        if (!refused) {
            EXPECT_TRUE(IsWindow(theirs));
            // Window first, then class, for the class cannot be released while in use. Without
            // this clean-up TearDown would find the name still registered.
            DestroyWindow(theirs);
            UnregisterClassA(OverlayClass, taken.hInstance);
        }
    }
}

TEST_F(WindowSignal, AClassLeftRegisteredUnderItsNameIsReplacedAndTheCodeShown)
{
    // Left by a copy of the plug-in that could not release it, with a window procedure
    // that may be gone by now.
    WNDCLASSA left = {};
    left.lpfnWndProc = DefWindowProcA;
    left.hInstance = GetModuleHandleA(nullptr);
    left.lpszClassName = OverlayClass;
    // Unlike the taken name in the test before, this class has no window, so it can be
    // unregistered and the call is expected to succeed.
    ASSERT_NE(RegisterClassA(&left), 0);
    BackdropWindow backdrop(Beneath);
    ScreenWatch watch(Beneath);
    uint32_t result;
    const double elapsed = TimeCall(CallInterlaceStart, result);
    const std::vector<OverlaySighting> sightings = watch.Finish();
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    ExpectLastsTheHold(elapsed);
    ASSERT_EQ(sightings.size(), 1u);
    EXPECT_EQ(sightings[0].code, ShownCode::Interlace);
}

LRESULT CALLBACK RefuseOverlayCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[64] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        // A nonzero return for HCBT_CREATEWND makes the system destroy the new window, and the
        // CreateWindowEx call returns null. Windows of other classes are passed on to the next
        // hook.
        if (lstrcmpA(name, OverlayClass) == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, AWindowThatCannotBeCreatedFailsAtOnceAndTheClassIsReleased)
{
    uint32_t result;
    // The window is refused after its class was registered, so the call has something to undo.
    // That the class is gone is checked by TearDown.
    const double elapsed = TimeCallHooked(WH_CBT, RefuseOverlayCreation, CallInterlaceStop, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(elapsed, timing::AtOnceMs);
}

TEST_F(WindowSignal, NoRowsStillHoldsAndRemovesTheWindow)
{
    // Different from the interlace hooks' hold, so the bounds below also show that the hold
    // follows the argument.
    constexpr DWORD ShortHoldMs = 300;
    const LONGLONG start = Timestamp();
    EXPECT_EQ(ShowCodeInWindow(0, StartCode, 0, ShortHoldMs), static_cast<uint32_t>(ResultOk));
    const double elapsed = MillisecondsBetween(start, Timestamp());
    EXPECT_GE(elapsed, ShortHoldMs);
    EXPECT_LE(elapsed, ShortHoldMs + OverlayGraceMs + timing::OverlayHoldSlackMs);
}

// What happened to the overlay window, in order: the messages the loop took and the
// window's end through this thread's hooks, the fills and the timer through the
// program's imports, as the signaller makes them.
enum class Step { Drawing, Fill, TimerStarted, Timer, Destroyed };

// One record type serves every step, and fields that do not belong to a step are zero. The time is
// taken before the real fill or SetTimer runs, so the fill delay comes after a fill's own
// timestamp.
struct OverlayEvent {
    Step step;
    LONGLONG at;
    RECT rect;        // Fill
    COLORREF colour;  // Fill
    UINT period;      // TimerStarted
};

std::vector<OverlayEvent> overlayEvents;
bool whiteBeforeDrawing;
DWORD fillDelayMs;  // each fill of the overlay takes this much longer: slow drawing

using FillRectFunction = int(WINAPI *)(HDC, const RECT *, HBRUSH);
using SetTimerFunction = UINT_PTR(WINAPI *)(HWND, UINT_PTR, UINT, TIMERPROC);
// Set from the patches once they are in place and before the timed call, because the replacements
// below forward each call through these pointers.
FillRectFunction realFillRect;
SetTimerFunction realSetTimer;

int WINAPI RecordFill(HDC dc, const RECT *rect, HBRUSH brush)
{
    if (IsOverlay(WindowFromDC(dc))) {
        // The colour is read from the brush itself, which GetObject describes as a LOGBRUSH; for a
        // solid brush lbColor is the colour that will be drawn.
        LOGBRUSH solid = {};
        GetObjectA(brush, sizeof solid, &solid);
        overlayEvents.push_back({Step::Fill, Timestamp(), *rect, solid.lbColor, 0});
        Sleep(fillDelayMs);
    }
    return realFillRect(dc, rect, brush);
}

UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    if (IsOverlay(window))
        overlayEvents.push_back({Step::TimerStarted, Timestamp(), {}, 0, period});
    return realSetTimer(window, id, period, procedure);
}

// The window's class background and its pixels, as the drawing message arrives.
bool BandIsWhite(HWND window)
{
    // Zeroed first because a class background may be a system colour number instead of a real
    // brush. GetObject then fails, the colour stays 0, and the test below answers false.
    LOGBRUSH background = {};
    GetObjectA(reinterpret_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND)), sizeof background, &background);
    if (background.lbStyle != BS_SOLID || background.lbColor != RGB(255, 255, 255))
        return false;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    bool white = true;
    // Every scan line is read at its left edge, middle and right edge: columns 0, 512 and 1023 on
    // a screen 1024 wide. A window without rows skips the loop, so its pixels count as white.
    for (LONG y = client.top; y < client.bottom; ++y)
        for (LONG x : {client.left, (client.left + client.right) / 2, client.right - 1})
            white = white && GetPixel(dc, x, y) == RGB(255, 255, 255);
    ReleaseDC(window, dc);
    return white;
}

LRESULT CALLBACK RecordTakenMessage(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && IsOverlay(message->hwnd)) {
        if (message->message == ShowCodeMessage) {
            // The pixels are read here because the message has been taken but not dispatched, so
            // none of the code's rows has been drawn yet.
            whiteBeforeDrawing = BandIsWhite(message->hwnd);
            overlayEvents.push_back({Step::Drawing, Timestamp(), {}, 0, 0});
        } else if (message->message == WM_TIMER) {
            overlayEvents.push_back({Step::Timer, Timestamp(), {}, 0, 0});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK RecordDestruction(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_DESTROYWND comes before the window is destroyed, so its handle is still valid and its
    // class name can be read.
    if (code == HCBT_DESTROYWND && IsOverlay(reinterpret_cast<HWND>(wParam)))
        overlayEvents.push_back({Step::Destroyed, Timestamp(), {}, 0, 0});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, TheWindowGoesWhiteThenShowsTheCodeRowByRowHeldByItsTimerThenBlackThenGoes)
{
    const struct {
        const char *name;
        uint32_t rows;
        DWORD fillDelayMs;
    } cases[] = {
        {"16 rows", 16, 0},
        {"no rows: nothing drawn, the timer still holds", 0, 0},
        // 16 x 40 ms: the hold counts from the timer's start, not from the window's showing.
        {"slow drawing", 16, 40},
    };
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        overlayEvents.clear();
        whiteBeforeDrawing = false;
        fillDelayMs = c.fillDelayMs;
        double elapsed;
        {
            ImportPatch fills("user32.dll", "FillRect", &RecordFill);
            ImportPatch timer("user32.dll", "SetTimer", &RecordSetTimer);
            ASSERT_TRUE(fills.Active() && timer.Active());
            realFillRect = fills.Original<FillRectFunction>();
            realSetTimer = timer.Original<SetTimerFunction>();
            HHOOK taken = SetWindowsHookExA(WH_GETMESSAGE, RecordTakenMessage, nullptr, GetCurrentThreadId());
            HHOOK destroyed = SetWindowsHookExA(WH_CBT, RecordDestruction, nullptr, GetCurrentThreadId());
            ASSERT_NE(taken, nullptr);
            ASSERT_NE(destroyed, nullptr);
            const LONGLONG start = Timestamp();
            EXPECT_EQ(ShowCodeInWindow(0, StopCode, c.rows, band::LongHoldMs), static_cast<uint32_t>(ResultOk));
            elapsed = MillisecondsBetween(start, Timestamp());
            UnhookWindowsHookEx(destroyed);
            UnhookWindowsHookEx(taken);
        }
        fillDelayMs = 0;

        std::vector<Step> steps;
        for (const OverlayEvent &event : overlayEvents)
            steps.push_back(event.step);
        // The expected order has 21 steps for 16 rows and 5 for none. The last fill is the black
        // one, which is made even when there are no rows and its rectangle is empty.
        std::vector<Step> expected = {Step::Drawing};
        expected.insert(expected.end(), c.rows, Step::Fill);
        expected.insert(expected.end(), {Step::TimerStarted, Step::Timer, Step::Fill, Step::Destroyed});
        // An ASSERT, since the checks below find their events by position and rely on this exact
        // sequence.
        ASSERT_EQ(steps, expected);
        EXPECT_TRUE(whiteBeforeDrawing) << "the band was not white before the code";

        for (uint32_t row = 0; row < c.rows; ++row) {
            const OverlayEvent &fill = overlayEvents[1 + row];
            const RECT expectedRect = {0, static_cast<LONG>(row), width, static_cast<LONG>(row + 1)};
            EXPECT_TRUE(EqualRect(&fill.rect, &expectedRect)) << "row " << row;
            EXPECT_EQ(fill.colour, ExpectedRows(ShownCode::Stop)[row]) << "row " << row;
        }
        // Position 0 is the drawing message and the row fills follow it. With 16 rows they take 1
        // to 16, the timer's start is 17, its message 18, the black fill 19 and the destruction
        // 20.
        const OverlayEvent &started = overlayEvents[1 + c.rows];
        const OverlayEvent &black = overlayEvents[3 + c.rows];
        EXPECT_EQ(started.period, 1500u);
        const RECT band = {0, 0, width, static_cast<LONG>(c.rows)};
        EXPECT_TRUE(EqualRect(&black.rect, &band));
        EXPECT_EQ(black.colour, RGB(0, 0, 0));
        const double held = MillisecondsBetween(started.at, black.at);
        EXPECT_GE(held, HoldMs - timing::ClockTickMs) << "one tick of the timer's clock aside";
        // The order above already shows that the timer, not the loop's deadline, ended the
        // hold; these only bound a late wake on a loaded machine.
        EXPECT_LE(held, HoldMs + timing::OverlayHoldSlackMs);
        // In the slow case this allows 16 x 40 = 640 ms of drawing on top of the 1500 ms hold and
        // the slack. The overlay's grace is left out, as the timer ended the hold.
        EXPECT_LE(elapsed, c.rows * c.fillDelayMs + HoldMs + timing::OverlayHoldSlackMs);
    }
}

// Calls a hook again while the overlay window is being created, before the call that
// creates it knows its handle.
uint32_t creationResult;
double creationMs;
bool enteredWhileCreating;
LRESULT CALLBACK EnterAgainWhileCreating(int code, WPARAM wParam, LPARAM lParam)
{
    // The flag limits this to one inner call. Were that call to go ahead and create a window of
    // its own, the hook would otherwise enter again for that window, and so on without end.
    if (code == HCBT_CREATEWND && !enteredWhileCreating && IsOverlay(reinterpret_cast<HWND>(wParam))) {
        enteredWhileCreating = true;
        const LONGLONG start = Timestamp();
        creationResult = Pav_DD7InterlaceStop(0, 0);
        creationMs = MillisecondsBetween(start, Timestamp());
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, EnteredAgainWhileItsWindowIsBeingCreatedItRefuses)
{
    enteredWhileCreating = false;
    creationResult = ResultOk;
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_CBT, EnterAgainWhileCreating, CallInterlaceStart, result);
    // Separates a hook that was never reached from an inner call that was wrongly accepted.
    ASSERT_TRUE(enteredWhileCreating);
    EXPECT_EQ(creationResult, static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(creationMs, timing::AtOnceMs);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    EXPECT_EQ(OverlayVariablesNow().code, &InterlaceCode);
    ExpectLastsTheHold(elapsed);
}

// Posts the quit from inside the hold, when the loop takes a message sent in from outside.
LONGLONG quitPostedAt;
LRESULT CALLBACK QuitOnAppMessage(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_APP && IsOverlay(message->hwnd)) {
        // PostQuitMessage acts on the thread that calls it. The helper thread therefore sends a
        // plain message, and this hook, running on the thread inside the hold, posts the quit.
        PostQuitMessage(7);
        quitPostedAt = Timestamp();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, AQuitPostedDuringTheHoldFailsTheCallAtOnceAndIsGivenBackToTheHost)
{
    constexpr DWORD IntoTheHoldMs = 400;
    quitPostedAt = 0;
    std::thread poster([] {
        Sleep(IntoTheHoldMs);
        // If the overlay is not up, FindWindow gives null and the message goes to the helper
        // thread's own queue. The hook then never sees it, and quitPostedAt stays 0 for the check
        // below.
        PostMessageA(FindWindowA(OverlayClass, OverlayTitle), WM_APP, 0, 0);
    });
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, QuitOnAppMessage, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const LONGLONG start = Timestamp();
    const uint32_t result = CallInterlaceStart();
    const LONGLONG end = Timestamp();
    UnhookWindowsHookEx(hook);
    poster.join();

    EXPECT_EQ(result, static_cast<uint32_t>(ResultFailed));
    ASSERT_NE(quitPostedAt, 0) << "the quit was never posted: the window was not up " << IntoTheHoldMs << " ms in";
    EXPECT_GE(MillisecondsBetween(start, quitPostedAt), IntoTheHoldMs - timing::ClockTickMs);
    EXPECT_LE(MillisecondsBetween(quitPostedAt, end), timing::EndsAfterQuitMs) << "the call held on after the quit";
    // At most 1500 - 500 = 1000 ms in all, with the quit posted about 400 ms in.
    EXPECT_LT(MillisecondsBetween(start, end), HoldMs - timing::CutShortByQuitMs);
    EXPECT_FALSE(OverlayWindowExists());
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the host's quit was swallowed";
    EXPECT_EQ(message.wParam, 7u);
}

// Keeps a message for the overlay window queued at all times, for FloodMs: a timer is
// only delivered once no posted message waits, so only the loop's own deadline ends this.
constexpr double FloodMs = 5000;
LONGLONG floodStart;
LRESULT CALLBACK FloodOverlay(int code, WPARAM wParam, LPARAM lParam)
{
    auto *message = reinterpret_cast<MSG *>(lParam);
    // Every message taken for the overlay posts its successor, beginning with the first one the
    // loop takes. The time limit lets a loop without a deadline of its own finish at last, so the
    // test fails instead of hanging.
    if (code == HC_ACTION && wParam == PM_REMOVE && IsOverlay(message->hwnd) &&
        MillisecondsBetween(floodStart, Timestamp()) < FloodMs)
        PostMessageA(message->hwnd, WM_APP + 1, 0, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowSignal, AFloodOfMessagesDoesNotPutOffTheEndOfTheHold)
{
    floodStart = Timestamp();
    uint32_t result;
    const double elapsed = TimeCallHooked(WH_GETMESSAGE, FloodOverlay, CallInterlaceStop, result);
    EXPECT_EQ(result, static_cast<uint32_t>(ResultOk));
    // The latest end allowed here lies well before the flood stops at 5000 ms, so a call that
    // merely waited for the queue to empty would fail.
    ExpectLastsTheHold(elapsed);
    EXPECT_FALSE(OverlayWindowExists());
}

}  // namespace
