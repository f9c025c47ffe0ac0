// Hooks called from two host threads at once, on real Wine surfaces and the real overlay:
// one call shows its code, the other is refused at once and harms nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PavLum_DD7.h"
#include "hooks/slot_state.h"
#include "band_reading.h"
#include "recording_surface.h"
#include "screen_watch.h"
#include "test_surfaces.h"
#include "timing_budgets.h"

using namespace testsupport;

namespace {

constexpr DWORD Width = 37;
constexpr DWORD Height = 24;
constexpr double StopHoldMs = band::ShortHoldMs;
constexpr double InterlaceHoldMs = band::LongHoldMs;
constexpr DWORD IntoTheHoldMs = 250;  // when the codes are read back, well inside the shortest hold

struct TimedCall {
    uint32_t result = ResultOk;
    LONGLONG start = 0, end = 0;
    double Ms() const { return MillisecondsBetween(start, end); }
};

// Runs both calls on threads of their own, let go at the same moment; `meanwhile` runs
// on this thread once they are let go.
std::array<TimedCall, 2> RunTogether(
    const std::function<uint32_t()> &first, const std::function<uint32_t()> &second,
    const std::function<void()> &meanwhile = [] {})
{
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::array<TimedCall, 2> calls;
    auto run = [go](const std::function<uint32_t()> &call, TimedCall &timed) {
        WaitForSingleObject(go, INFINITE);
        timed.start = Timestamp();
        timed.result = call();
        timed.end = Timestamp();
    };
    std::thread a(run, std::cref(first), std::ref(calls[0]));
    std::thread b(run, std::cref(second), std::ref(calls[1]));
    Sleep(20);  // both threads waiting at the gate
    SetEvent(go);
    meanwhile();
    a.join();
    b.join();
    CloseHandle(go);
    return calls;
}

// Which of the two calls went ahead: the other must have been refused at once.
size_t ExpectOneShownOneRefused(const std::array<TimedCall, 2> &calls, double holdMs)
{
    const size_t shown = calls[0].result == ResultOk ? 0 : 1;
    const TimedCall &refused = calls[1 - shown];
    EXPECT_EQ(calls[shown].result, static_cast<uint32_t>(ResultOk));
    EXPECT_GE(calls[shown].Ms(), holdMs - timing::ClockTickMs);
    EXPECT_EQ(refused.result, static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(refused.Ms(), timing::RefusedBesideAHoldMs);
    return shown;
}

class ThreadRaceOnSurfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        directDraw = CreateTestDirectDraw();
        ASSERT_NE(directDraw, nullptr);
        for (size_t i = 0; i < surfaces.size(); ++i) {
            ASSERT_EQ(CreateTestSurface(directDraw, TestFormats()[0], MemoryKind::System, Width, Height, &surfaces[i]),
                      DD_OK);
            ASSERT_EQ(FillScanLinesWithPattern(surfaces[i], Height), DD_OK);
            ASSERT_EQ(CopyScanLines(surfaces[i], Height, &before[i]), DD_OK);
        }
        ASSERT_EQ(ReadSurfaceLayout(surfaces[0], &layout), DD_OK);
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot)
            ASSERT_EQ(Pav_DD7PostInitialize(0, slot, 0, nullptr, nullptr), static_cast<uint32_t>(ResultOk));
    }
    void TearDown() override
    {
        for (IDirectDrawSurface7 *surface : surfaces)
            if (surface != nullptr)
                surface->Release();
        if (directDraw != nullptr)
            directDraw->Release();
    }

    std::vector<uint8_t> Now(size_t i) const
    {
        std::vector<uint8_t> bytes;
        CopyScanLines(surfaces[i], Height, &bytes);
        return bytes;
    }

    // A life-cycle hook on a slot, with surface 0 as A and surface `b` as B.
    std::function<uint32_t()> Hook(PavLifeCycleHook hook, uint32_t slot, size_t b) const
    {
        return [this, hook, slot, b] { return hook(0, slot, 0, surfaces[0], surfaces[b]); };
    }

    IDirectDraw7 *directDraw = nullptr;
    std::array<IDirectDrawSurface7 *, 2> surfaces = {};
    std::array<std::vector<uint8_t>, 2> before;
    SurfaceLayout layout;
};

TEST_F(ThreadRaceOnSurfaces, TwoCallsOnOneSurfaceShowOneCodeTheOtherIsRefusedAndThePictureComesBack)
{
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Mostly pauses, which leave the slots as they are; every fifth a teardown, which
        // frees only the slot of the call that went ahead.
        const bool teardown = round % 5 == 4;
        const PavLifeCycleHook hook = teardown ? Pav_DD7PreDeinitialize : Pav_DD7PrePause;
        for (uint32_t slot : {0u, 1u})
            Pav_DD7PostInitialize(0, slot, 0, nullptr, nullptr);

        std::vector<uint8_t> held;
        const auto calls = RunTogether(Hook(hook, 0, 1), Hook(hook, 1, 1), [&] {
            Sleep(IntoTheHoldMs);
            CopyScanLines(surfaces[1], Height, &held);
        });
        const size_t shown = ExpectOneShownOneRefused(calls, StopHoldMs);
        EXPECT_EQ(CodeInScanLines(held, layout, 0), ShownCode::Stop) << "the code was not whole during the hold";
        EXPECT_EQ(Now(1), before[1]) << "the picture was not put back";
        EXPECT_EQ(slotActive[shown], teardown ? 0u : 1u);
        EXPECT_EQ(slotActive[1 - shown], 1u) << "the refused call changed its slot";
    }

    // Afterwards a call on its own shows its code and puts the picture back.
    RecordingSurface surfaceB(surfaces[1]);
    Pav_DD7PostInitialize(0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(Pav_DD7PrePause(0, 0, 0, surfaces[0], &surfaceB), static_cast<uint32_t>(ResultOk));
    const std::vector<SignalSeen> seen = SignalsSeen(surfaceB.Record(), layout, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, ShownCode::Stop);
    EXPECT_EQ(Now(1), before[1]);
}

TEST_F(ThreadRaceOnSurfaces, CallsOnTwoSurfacesShowTheirCodesSideBySide)
{
    std::array<std::vector<uint8_t>, 2> held;
    const auto calls = RunTogether(Hook(Pav_DD7PrePause, 0, 0), Hook(Pav_DD7PrePause, 1, 1), [&] {
        Sleep(IntoTheHoldMs);
        for (size_t i = 0; i < 2; ++i)
            CopyScanLines(surfaces[i], Height, &held[i]);
    });
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("surface " + std::to_string(i));
        EXPECT_EQ(calls[i].result, static_cast<uint32_t>(ResultOk));
        EXPECT_GE(calls[i].Ms(), StopHoldMs - timing::ClockTickMs);
        EXPECT_EQ(CodeInScanLines(held[i], layout, 0), ShownCode::Stop) << "not shown while the other was";
        EXPECT_EQ(Now(i), before[i]);
    }
}

bool OverlayClassRegistered()
{
    WNDCLASSA info;
    return GetClassInfoA(GetModuleHandleA(nullptr), OverlayClass, &info) != 0;
}

bool OverlayWindowExists()
{
    return FindWindowA(OverlayClass, OverlayTitle) != nullptr;
}

uint32_t CallInterlaceStart()
{
    return Pav_DD7InterlaceStart(0, 0);
}

TEST(ThreadRaceInOverlay, TwoThreadsInInterlaceStartShowOneCodeAndLeaveNothingBehind)
{
    constexpr int Rounds = 3;
    ScreenWatch watch(RGB(0, 0, 0));
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectOneShownOneRefused(RunTogether(CallInterlaceStart, CallInterlaceStart), InterlaceHoldMs);
        EXPECT_FALSE(OverlayWindowExists());
        EXPECT_FALSE(OverlayClassRegistered()) << "the overlay class was left registered";
    }
    // The call on its own after the races: its code on the screen as ever.
    const LONGLONG start = Timestamp();
    EXPECT_EQ(CallInterlaceStart(), static_cast<uint32_t>(ResultOk));
    EXPECT_GE(MillisecondsBetween(start, Timestamp()), InterlaceHoldMs);
    const std::vector<OverlaySighting> sightings = watch.Finish();
    ASSERT_EQ(sightings.size(), static_cast<size_t>(Rounds + 1));
    for (const OverlaySighting &seen : sightings)
        EXPECT_EQ(seen.code, ShownCode::Interlace);
    EXPECT_FALSE(OverlayClassRegistered());
}

}  // namespace
