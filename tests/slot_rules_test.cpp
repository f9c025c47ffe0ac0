// Which life-cycle hook shows which code, for how long, and what it does to its slot,
// observed on a real surface through a recording wrapper.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PavLum_DD7.h"
#include "hooks/slot_state.h"
#include "plugin_hook.h"
#include "signal/surface_claims.h"
#include "band_reading.h"
#include "recording_surface.h"
#include "test_surfaces.h"
#include "timing_budgets.h"

using namespace testsupport;

namespace {

// One slot's entries in slotActive and slotStartShown, copied out so that a test can set, compare
// and print both as one value. The comparison is of the raw words, so a flag holding 2 does not
// equal one holding 1.
struct SlotFlags {
    uint32_t active, startShown;
    bool operator==(const SlotFlags &other) const { return active == other.active && startShown == other.startShown; }
};

// googletest finds this by argument lookup and prints a mismatch as "(1, 0)"; without it a failure
// would show only the struct's bytes.
std::ostream &operator<<(std::ostream &out, const SlotFlags &flags)
{
    return out << "(" << flags.active << ", " << flags.startShown << ")";
}

// Indexes the arrays with no range check, so the slot must be below PavSlotCount; the tests of
// refused slots read only slots 0 to 3.
SlotFlags FlagsOf(uint32_t slot)
{
    return {slotActive[slot], slotStartShown[slot]};
}

// Writes the arrays directly instead of going through hooks, so a test can start from a chosen
// state without showing a code first.
void SetFlags(uint32_t slot, SlotFlags flags)
{
    slotActive[slot] = flags.active;
    slotStartShown[slot] = flags.startShown;
}

enum class Hook { PostInitialize, PreDeinitialize, PostStart, PostDisplay, PrePause };

const char *HookName(Hook hook)
{
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added without its name.
    switch (hook) {
    case Hook::PostInitialize:
        return "PostInitialize";
    case Hook::PreDeinitialize:
        return "PreDeinitialize";
    case Hook::PostStart:
        return "PostStart";
    case Hook::PostDisplay:
        return "PostDisplay";
    case Hook::PrePause:
        return "PrePause";
    }
    return "?";
}

// The five hooks share one signature, which is what lets a table row or a loop name a hook and
// Call run it. An enumerator added without a case here would give Call a null pointer to call.
PavLifeCycleHook HookFunction(Hook hook)
{
    switch (hook) {
    case Hook::PostInitialize:
        return Pav_DD7PostInitialize;
    case Hook::PreDeinitialize:
        return Pav_DD7PreDeinitialize;
    case Hook::PostStart:
        return Pav_DD7PostStart;
    case Hook::PostDisplay:
        return Pav_DD7PostDisplay;
    case Hook::PrePause:
        return Pav_DD7PrePause;
    }
    return nullptr;
}

class SlotRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flags are globals and outlast a test, so each test starts from (0, 0) in every slot,
        // whatever the one before left there.
        for (uint32_t slot = 0; slot < PavSlotCount; ++slot)
            SetFlags(slot, {0, 0});
        directDraw = CreateTestDirectDraw();
        // A failed ASSERT leaves SetUp at once; googletest then skips the test's body but still
        // runs TearDown, so the pointers there may be null.
        ASSERT_NE(directDraw, nullptr);
        ASSERT_EQ(CreateTestSurface(directDraw, TestFormats()[0], MemoryKind::System, 37, 20, &surface), DD_OK);
        ASSERT_EQ(ReadSurfaceLayout(surface, &layout), DD_OK);
        ASSERT_EQ(FillScanLinesWithPattern(surface, 20), DD_OK);
    }
    void TearDown() override
    {
        // The surface goes before the DirectDraw object that made it.
        if (surface != nullptr)
            surface->Release();
        if (directDraw != nullptr)
            directDraw->Release();
    }

    // Calls the hook with the real surface as A and a recording wrapper as B.
    uint32_t Call(Hook hook, uint32_t slot, RecordingSurface &surfaceB)
    {
        // The arguments around the slot differ from the zeros that the direct calls in other tests
        // pass; the results expected do not depend on them.
        return HookFunction(hook)(0xAAAAAAAA, slot, 0xBBBBBBBB, surface, &surfaceB);
    }

    std::vector<SignalSeen> Seen(const RecordingSurface &surfaceB) const
    {
        // The layout and tolerance must belong to the surface under the wrapper: SetUp makes it
        // from TestFormats()[0], so a change of format there has to be made here too.
        return SignalsSeen(surfaceB.Record(), layout, TestFormats()[0].tolerance);
    }

    IDirectDraw7 *directDraw = nullptr;
    IDirectDrawSurface7 *surface = nullptr;
    SurfaceLayout layout;
};

// Holds the signals seen to the expected list in number, order, code and hold time. An extra
// signal fails as surely as a missing one.
void ExpectSignals(const std::vector<SignalSeen> &seen, const std::vector<std::pair<ShownCode, DWORD>> &expected)
{
    // The loop below indexes both lists by the expected size, so a difference in size must stop
    // here. The ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(seen.size(), expected.size()) << "seen: " << Describe(seen);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].code, expected[i].first) << "signal " << i << "; seen: " << Describe(seen);
        // A hold may fall short by one clock tick and run over by the slack, so a hold of H passes
        // from H - ClockTickMs to H + SurfaceHoldSlackMs.
        EXPECT_GE(seen[i].holdMs, expected[i].second - timing::ClockTickMs) << "signal " << i;
        EXPECT_LE(seen[i].holdMs, expected[i].second + timing::SurfaceHoldSlackMs) << "signal " << i;
    }
}

// One row of the state table: the hook called, the slot's flags before and after, and the code
// shown. With ShownCode::None the hold is not looked at.
struct Transition {
    Hook hook;
    SlotFlags from;
    SlotFlags to;
    ShownCode shown;
    DWORD holdMs;
};

std::ostream &operator<<(std::ostream &out, const Transition &t)
{
    return out << HookName(t.hook) << " from " << t.from;
}

// SlotRules already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SlotRulesTransitions : public SlotRules, public ::testing::WithParamInterface<Transition> {};

// Every slot hook from each of the four states of (active, startShown).
const Transition Transitions[] = {
    {Hook::PostInitialize, {0, 0}, {1, 0}, ShownCode::None, 0},
    {Hook::PostInitialize, {1, 0}, {1, 0}, ShownCode::None, 0},
    {Hook::PostInitialize, {1, 1}, {1, 0}, ShownCode::None, 0},
    {Hook::PostInitialize, {0, 1}, {1, 0}, ShownCode::None, 0},
    {Hook::PostStart, {0, 0}, {0, 0}, ShownCode::None, 0},
    {Hook::PostStart, {1, 0}, {1, 0}, ShownCode::Start, band::LongHoldMs},
    {Hook::PostStart, {1, 1}, {1, 1}, ShownCode::Start, band::LongHoldMs},
    {Hook::PostStart, {0, 1}, {0, 1}, ShownCode::None, 0},
    {Hook::PostDisplay, {0, 0}, {0, 1}, ShownCode::Start, band::LongHoldMs},
    {Hook::PostDisplay, {1, 0}, {1, 1}, ShownCode::Start, band::LongHoldMs},
    {Hook::PostDisplay, {1, 1}, {1, 1}, ShownCode::None, 0},
    {Hook::PostDisplay, {0, 1}, {0, 1}, ShownCode::None, 0},
    {Hook::PrePause, {0, 0}, {0, 0}, ShownCode::None, 0},
    {Hook::PrePause, {1, 0}, {1, 0}, ShownCode::Stop, band::ShortHoldMs},
    {Hook::PrePause, {1, 1}, {1, 1}, ShownCode::Stop, band::ShortHoldMs},
    {Hook::PrePause, {0, 1}, {0, 1}, ShownCode::None, 0},
    {Hook::PreDeinitialize, {0, 0}, {0, 0}, ShownCode::Stop, band::ShortHoldMs},
    {Hook::PreDeinitialize, {1, 0}, {0, 0}, ShownCode::Stop, band::ShortHoldMs},
    {Hook::PreDeinitialize, {1, 1}, {0, 0}, ShownCode::Stop, band::ShortHoldMs},
    {Hook::PreDeinitialize, {0, 1}, {0, 0}, ShownCode::Stop, band::ShortHoldMs},
};

TEST_P(SlotRulesTransitions, ShowWhatTheStateCallsForAndMoveToTheNextState)
{
    const Transition &t = GetParam();
    // Slot 2 has neighbours on both sides, so a write one slot too low or too high lands on flags
    // that are checked.
    const uint32_t slot = 2;
    // The neighbours hold the opposite flags, so a write to the wrong slot shows.
    const SlotFlags others = {1 - t.from.active, 1 - t.from.startShown};
    for (uint32_t other = 0; other < PavSlotCount; ++other)
        SetFlags(other, other == slot ? t.from : others);

    // A fresh wrapper for the one call, so its record holds nothing from setting up the surface.
    RecordingSurface surfaceB(surface);
    const LONGLONG start = Timestamp();
    EXPECT_EQ(Call(t.hook, slot, surfaceB), static_cast<uint32_t>(ResultOk));
    const double elapsed = MillisecondsBetween(start, Timestamp());

    EXPECT_EQ(FlagsOf(slot), t.to);
    for (uint32_t other = 0; other < PavSlotCount; ++other) {
        if (other != slot) {
            EXPECT_EQ(FlagsOf(other), others) << "slot " << other;
        }
    }

    // Silence means no recorded event of any kind, not merely no code, and a return without
    // waiting out a hold.
    if (t.shown == ShownCode::None) {
        EXPECT_TRUE(surfaceB.Record().events.empty()) << "the surface was touched";
        EXPECT_LT(elapsed, timing::AtOnceMs) << "a hook with nothing to show waited";
    } else {
        // The elapsed time is not judged here; the hold comes from the wrapper's record of the
        // signal.
        ExpectSignals(Seen(surfaceB), {{t.shown, t.holdMs}});
    }
}

// Twenty cases, five hooks from four states each. A new hook needs four rows in Transitions as
// well as its enumerator.
INSTANTIATE_TEST_SUITE_P(EveryHookFromEveryState, SlotRulesTransitions, ::testing::ValuesIn(Transitions));

// Through the built DLL, by export name, as a host drives it.
TEST_F(SlotRules, TheLifeCycleOfOneSlotShowsItsCodesInOrder)
{
    HMODULE plugin = LoadLibraryA("PavLum_DD7.dll");
    ASSERT_NE(plugin, nullptr);
    auto hook = [plugin](const char *name) { return ResolveHook<PavLifeCycleHook>(plugin, name); };
    auto preQueue = ResolveHook<PavPreQueueHook>(plugin, "Pav_DD7PreQueue");

    RecordingSurface surfaceB(surface);
    // PostInitialize comes first and leads to (1, 0) from every state, so the sequence does not
    // depend on what the slot held before.
    std::vector<std::string> steps = {"Pav_DD7PostInitialize", "Pav_DD7PreStart", "Pav_DD7PostStart"};
    // Three frames, because only the first PostDisplay may show the start code; the second and
    // third must stay silent.
    for (int frame = 0; frame < 3; ++frame)
        steps.insert(steps.end(), {"PreQueue", "Pav_DD7PostQueue", "Pav_DD7PreDisplay", "Pav_DD7PostDisplay"});
    // The slot starts again after a pause with no new PostInitialize, so its start-shown flag is
    // still set, and PostStart must show the code all the same.
    steps.insert(steps.end(), {"Pav_DD7PrePause", "Pav_DD7PostPause", "Pav_DD7PostStart", "Pav_DD7PreDeinitialize"});

    // Any value but 0 would do: the check at the end then proves that PreQueue wrote its result.
    uint32_t queued = 77;
    for (const std::string &step : steps) {
        // PreQueue has a signature of its own and cannot go through the life-cycle pointer; both
        // calls name slot 1.
        const uint32_t result = step == "PreQueue" ? preQueue(0, 1, 0, 0, 0, 0, 0, &queued)
                                                   : hook(step.c_str())(0, 1, 0, surface, &surfaceB);
        EXPECT_EQ(result, static_cast<uint32_t>(ResultOk)) << step;
    }

    // In order: PostStart, the first PostDisplay, PrePause, the second PostStart and
    // PreDeinitialize. The other steps add nothing to the record.
    ExpectSignals(Seen(surfaceB),
                  {{ShownCode::Start, band::LongHoldMs},
                   {ShownCode::Start, band::LongHoldMs},
                   {ShownCode::Stop, band::ShortHoldMs},
                   {ShownCode::Start, band::LongHoldMs},
                   {ShownCode::Stop, band::ShortHoldMs}});
    EXPECT_EQ(queued, 0u);
    // The hooks are pointers into the DLL, so it is unloaded only after the last call.
    FreeLibrary(plugin);
}

TEST_F(SlotRules, SlotsPastTheFourAreRefusedByEverySlotHookWithoutTouchingAnything)
{
    // Slots 0 and 3 get flags while 1 and 2 keep their zeros, so that both a stray set and a stray
    // clear can show at the end.
    SetFlags(0, {1, 0});
    SetFlags(3, {1, 1});
    for (Hook hook :
         {Hook::PostInitialize, Hook::PreDeinitialize, Hook::PostStart, Hook::PostDisplay, Hook::PrePause}) {
        // The first slot past the end, the next, and two with the top bit set, which a signed
        // comparison would take for negative and let through.
        for (uint32_t slot : {4u, 5u, 0x80000000u, 0xFFFFFFFFu}) {
            RecordingSurface surfaceB(surface);
            const LONGLONG start = Timestamp();
            EXPECT_EQ(Call(hook, slot, surfaceB), static_cast<uint32_t>(ResultBadSlot))
                << HookName(hook) << " " << slot;
            EXPECT_LT(MillisecondsBetween(start, Timestamp()), timing::AtOnceMs) << HookName(hook);
            EXPECT_TRUE(surfaceB.Record().events.empty()) << HookName(hook);
        }
    }
    EXPECT_EQ(FlagsOf(0), (SlotFlags{1, 0}));
    EXPECT_EQ(FlagsOf(1), (SlotFlags{0, 0}));
    EXPECT_EQ(FlagsOf(2), (SlotFlags{0, 0}));
    EXPECT_EQ(FlagsOf(3), (SlotFlags{1, 1}));
}

// Slot 1 was never initialised, so its PostStart and PrePause return ResultOk and show nothing,
// though slot 0 is active and the surface is the same.
TEST_F(SlotRules, InitialisingOneSlotLeavesAnotherSilent)
{
    RecordingSurface surfaceB(surface);
    EXPECT_EQ(Pav_DD7PostInitialize(0, 0, 0, surface, &surfaceB), static_cast<uint32_t>(ResultOk));
    EXPECT_EQ(Pav_DD7PostStart(0, 1, 0, surface, &surfaceB), static_cast<uint32_t>(ResultOk));
    EXPECT_EQ(Pav_DD7PrePause(0, 1, 0, surface, &surfaceB), static_cast<uint32_t>(ResultOk));
    EXPECT_TRUE(surfaceB.Record().events.empty());
}

// A failed signal moves the flags exactly as a shown one does.
TEST_F(SlotRules, AFailedStartAtDisplayIsNotTriedAgain)
{
    RecordingSurface failing(surface);
    failing.settings.failLock = 1;
    const LONGLONG start = Timestamp();
    EXPECT_EQ(Pav_DD7PostDisplay(0, 0, 0, surface, &failing), static_cast<uint32_t>(ResultFailed));
    EXPECT_LT(MillisecondsBetween(start, Timestamp()), timing::AtOnceMs);
    // The start counts as shown although nothing reached the surface; from (0, 1) the next
    // PostDisplay has nothing to show.
    EXPECT_EQ(FlagsOf(0), (SlotFlags{0, 1}));

    // A wrapper without the failure, so the silence that follows comes from the flag and not from
    // a lock that fails again.
    RecordingSurface next(surface);
    EXPECT_EQ(Pav_DD7PostDisplay(0, 0, 0, surface, &next), static_cast<uint32_t>(ResultOk));
    EXPECT_TRUE(next.Record().events.empty());
}

// Only surface A reports the odd depth and B is left as it is, so the refusal shows that A's depth
// is looked at. The flags are still cleared from (1, 1) to (0, 0).
TEST_F(SlotRules, ARefusedDepthIsReportedAndTheSlotStillTornDown)
{
    SetFlags(0, {1, 1});
    RecordingSurface surfaceA(surface);
    surfaceA.settings.reportedBitCount = 4;
    RecordingSurface surfaceB(surface);
    EXPECT_EQ(Pav_DD7PreDeinitialize(0, 0, 0, &surfaceA, &surfaceB), static_cast<uint32_t>(ResultUnsupportedDepth));
    EXPECT_EQ(FlagsOf(0), (SlotFlags{0, 0}));
}

// While another call shows a code on surface B, a hook that would show one there refuses
// at once and writes no flag; a hook with nothing to show goes on as ever.
TEST_F(SlotRules, ASurfaceBusyWithAnotherCallsCodeIsRefusedAndNoFlagWritten)
{
    // In the four refused rows the flags stay put, unlike after a failed lock: PostDisplay from
    // (1, 0) would otherwise end at (1, 1), and PreDeinitialize from (1, 1) at (0, 0).
    const struct {
        Hook hook;
        SlotFlags from, to;
        uint32_t result;
    } cases[] = {
        {Hook::PreDeinitialize, {1, 1}, {1, 1}, ResultFailed}, {Hook::PostStart, {1, 0}, {1, 0}, ResultFailed},
        {Hook::PostDisplay, {1, 0}, {1, 0}, ResultFailed},     {Hook::PrePause, {1, 1}, {1, 1}, ResultFailed},
        {Hook::PostInitialize, {0, 1}, {1, 0}, ResultOk},      {Hook::PostStart, {0, 0}, {0, 0}, ResultOk},
        {Hook::PostDisplay, {1, 1}, {1, 1}, ResultOk},         {Hook::PrePause, {0, 1}, {0, 1}, ResultOk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(HookName(c.hook));
        SetFlags(1, c.from);
        RecordingSurface surfaceB(surface);
        // The test takes the claim itself, in place of another call, and on the wrapper's address,
        // since that is the pointer the hook receives as surface B.
        ASSERT_TRUE(ClaimSurface(&surfaceB));
        const LONGLONG start = Timestamp();
        const uint32_t result = Call(c.hook, 1, surfaceB);
        const double elapsed = MillisecondsBetween(start, Timestamp());
        // Given back before the checks and before the wrapper goes out of scope: the next round's
        // wrapper may have the same address, and a claim left on it would make ClaimSurface fail.
        ReleaseSurface(&surfaceB);
        EXPECT_EQ(result, c.result);
        EXPECT_LT(elapsed, timing::AtOnceMs);
        EXPECT_EQ(FlagsOf(1), c.to);
        EXPECT_TRUE(surfaceB.Record().events.empty()) << "the surface was touched";
    }
    // Given back, surface B is shown on again.
    SetFlags(1, {1, 0});
    RecordingSurface surfaceB(surface);
    EXPECT_EQ(Call(Hook::PrePause, 1, surfaceB), static_cast<uint32_t>(ResultOk));
    ExpectSignals(Seen(surfaceB), {{ShownCode::Stop, band::ShortHoldMs}});
}

TEST_F(SlotRules, WithEveryClaimTakenACodeIsRefusedUntilOneIsGivenBack)
{
    // Each byte lends a distinct address to claim. No surface lies behind them, so nothing may
    // call through these pointers.
    char others[SurfaceClaimCapacity];
    auto other = [&others](int i) { return reinterpret_cast<const IDirectDrawSurface7 *>(&others[i]); };
    for (int i = 0; i < SurfaceClaimCapacity; ++i)
        ASSERT_TRUE(ClaimSurface(other(i))) << i;
    SetFlags(0, {1, 0});
    RecordingSurface refused(surface);
    // This surface is not claimed by anyone; the refusal comes from there being no claim left to
    // take.
    EXPECT_EQ(Call(Hook::PrePause, 0, refused), static_cast<uint32_t>(ResultFailed));
    EXPECT_TRUE(refused.Record().events.empty());

    ReleaseSurface(other(0));
    RecordingSurface shown(surface);
    EXPECT_EQ(Call(Hook::PrePause, 0, shown), static_cast<uint32_t>(ResultOk));
    ExpectSignals(Seen(shown), {{ShownCode::Stop, band::ShortHoldMs}});
    // Starts at 1 because claim 0 was given back above. Claims are not tied to the fixture, so any
    // left here could have later tests refused.
    for (int i = 1; i < SurfaceClaimCapacity; ++i)
        ReleaseSurface(other(i));
}

TEST_F(SlotRules, NullSurfacesFailAtOnceAndTheFlagsMoveAsAfterAnyFailure)
{
    const struct {
        IDirectDrawSurface7 *a, *b;
    } pairs[] = {{nullptr, surface}, {surface, nullptr}, {nullptr, nullptr}};
    for (const auto &pair : pairs) {
        // Each round ends with the slot torn down, so the flags are set again for the next pair.
        SetFlags(0, {1, 0});
        const LONGLONG start = Timestamp();
        EXPECT_EQ(Pav_DD7PostStart(0, 0, 0, pair.a, pair.b), static_cast<uint32_t>(ResultFailed));
        EXPECT_EQ(Pav_DD7PrePause(0, 0, 0, pair.a, pair.b), static_cast<uint32_t>(ResultFailed));
        EXPECT_EQ(Pav_DD7PostDisplay(0, 0, 0, pair.a, pair.b), static_cast<uint32_t>(ResultFailed));
        // PostStart and PrePause leave (1, 0) alone and PostDisplay sets the second flag, as in
        // Transitions, although all three failed.
        EXPECT_EQ(FlagsOf(0), (SlotFlags{1, 1}));
        EXPECT_EQ(Pav_DD7PreDeinitialize(0, 0, 0, pair.a, pair.b), static_cast<uint32_t>(ResultFailed));
        EXPECT_EQ(FlagsOf(0), (SlotFlags{0, 0}));
        // One budget covers all four calls, so none of them may wait out a hold.
        EXPECT_LT(MillisecondsBetween(start, Timestamp()), timing::AtOnceMs);
    }
}

}  // namespace
