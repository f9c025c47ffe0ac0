// pavhost's check of a hold against what the product promises: a surface hold may end
// 5 ms early (the measuring) and 100 ms late (pavhost's slack), on the primary surface
// later by its code's way to the screen; an overlay window's hold 5 ms early and
// OverlayGraceMs late (the product's own fallback deadline).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_check.h"
#include "hook_call.h"
#include "rule_model.h"
#include "signal/window_signaller.h"

namespace {

HookCall Call(const char *text)
{
    HookCall call;
    std::string error;
    EXPECT_TRUE(ParseHookCall(text, call, error)) << text << ": " << error;
    return call;
}

// Call 1, `call`, which showed `code` for `forMs` (and at most `atMostMs`, where the
// monitor's reads leave room).
CallRecord Record(const char *call, band::Code code, double forMs, double atMostMs = 0)
{
    CallRecord record;
    record.number = 1;
    record.call = Call(call);
    record.result = 0;
    CodeSighting sighting;
    sighting.code = code;
    sighting.forMs = forMs;
    sighting.atMostMs = std::max(forMs, atMostMs);
    record.seen.sightings.push_back(sighting);
    return record;
}

// The differences CompareCall finds in that record, expected to hold `holdMs`.
// presented: a presenter stretched surface B across the screen during the call.
std::vector<std::string> Compare(const char *call, band::Code code, double forMs, double holdMs, HoldPlace place,
                                 bool presented = false, double atMostMs = 0)
{
    const Expectation expected = {0, code, holdMs, false, place};
    return CompareCall(Record(call, code, forMs, atMostMs), expected, false, presented);
}

TEST(CallCheck, TheOverlayWindowMayEndAsLateAsTheProductsFallbackDeadline)
{
    static_assert(WindowHoldTolerance.lateMs == OverlayGraceMs, "the window's slack is the product's own");
    EXPECT_EQ(OverlayGraceMs, 250u);
    EXPECT_EQ(HoldToleranceText(), "-5 ms/+100 ms on a surface, -5 ms/+250 ms in the overlay window");
}

TEST(CallCheck, EachHoldIsJudgedByWhereItIsShown)
{
    const struct {
        const char *call;
        band::Code code;
        double holdMs;
        HoldPlace place;
        double forMs;
        bool passes;
    } cases[] = {
        {"InterlaceStart 0", band::Code::Interlace, 1500, HoldPlace::Window, 1495, true},
        {"InterlaceStart 0", band::Code::Interlace, 1500, HoldPlace::Window, 1494.9, false},
        {"InterlaceStop 0", band::Code::Stop, 1500, HoldPlace::Window, 1750, true},
        {"InterlaceStop 0", band::Code::Stop, 1500, HoldPlace::Window, 1750.1, false},
        {"InterlaceStop 0", band::Code::Stop, 1500, HoldPlace::Window, 1640, true},
        {"PostStart 0", band::Code::Start, 1500, HoldPlace::Surface, 1495, true},
        {"PostStart 0", band::Code::Start, 1500, HoldPlace::Surface, 1494.9, false},
        {"PostStart 0", band::Code::Start, 1500, HoldPlace::Surface, 1600, true},
        {"PostStart 0", band::Code::Start, 1500, HoldPlace::Surface, 1600.1, false},
        {"PrePause 0", band::Code::Stop, 500, HoldPlace::Surface, 640, false},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> differences = Compare(c.call, c.code, c.forMs, c.holdMs, c.place);
        EXPECT_EQ(differences.empty(), c.passes)
            << c.call << " held " << c.forMs << " ms" << (differences.empty() ? "" : ": " + differences[0]);
    }
}

TEST(CallCheck, AFailureNamesTheToleranceOfItsPlace)
{
    const std::vector<std::string> window = Compare("InterlaceStop 0", band::Code::Stop, 1800, 1500, HoldPlace::Window);
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0],
              "call 1 InterlaceStop option 0: expected stop code 1500 ms (-5 ms/+250 ms), saw stop code "
              "1800.0 ms");
    const std::vector<std::string> surface = Compare("PrePause 0", band::Code::Stop, 620, 500, HoldPlace::Surface);
    ASSERT_EQ(surface.size(), 1u);
    EXPECT_EQ(surface[0], "call 1 PrePause slot 0: expected stop code 500 ms (-5 ms/+100 ms), saw stop code 620.0 ms");
}

// The presenter shows a code from its next frame on and removes it with the frame after
// its end: one present period either way, on top of the surface's own tolerance.
TEST(CallCheck, OnTheStretchedScreenAHoldMayBeOnePresentPeriodShorterOrLonger)
{
    const struct {
        double forMs;
        bool passes;
    } cases[] = {{1479, true}, {1478.9, false}, {1616, true}, {1616.1, false}};
    for (const auto &c : cases) {
        const std::vector<std::string> differences =
            Compare("PostStart 0", band::Code::Start, c.forMs, 1500, HoldPlace::Surface, true);
        EXPECT_EQ(differences.empty(), c.passes)
            << "held " << c.forMs << " ms" << (differences.empty() ? "" : ": " + differences[0]);
    }
    const std::vector<std::string> late = Compare("PrePause 0", band::Code::Stop, 620, 500, HoldPlace::Surface, true);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], "call 1 PrePause slot 0: expected stop code 500 ms (-21 ms/+116 ms), saw stop code 620.0 ms");
    EXPECT_EQ(HoldToleranceText(true),
              "-5 ms/+100 ms on a surface, -5 ms/+250 ms in the overlay window, 16 ms more "
              "either way on the stretched screen");
    // The overlay window's code is read between the presenter's Blts: the same slack.
    EXPECT_TRUE(Compare("InterlaceStop 0", band::Code::Stop, 1483.5, 1500, HoldPlace::Window, true).empty());
    EXPECT_FALSE(Compare("InterlaceStop 0", band::Code::Stop, 1483.5, 1500, HoldPlace::Window).empty());
}

// A monitor kept waiting (its read took its turn behind the presenter's Blt) sees the code
// late: the hold is short only where the longest its reads allow is short too.
TEST(CallCheck, AHoldIsShortOnlyWhereTheMonitorsReadsLeaveNoRoom)
{
    const struct {
        double forMs, atMostMs;
        bool passes;
    } cases[] = {{1472.9, 1480, true}, {1472.9, 1478.9, false}, {1760, 1800, true}, {1770, 1770, false}};
    for (const auto &c : cases) {
        const std::vector<std::string> differences =
            Compare("InterlaceStart 0", band::Code::Interlace, c.forMs, 1500, HoldPlace::Window, true, c.atMostMs);
        EXPECT_EQ(differences.empty(), c.passes) << "held " << c.forMs << " ms, at most " << c.atMostMs
                                                 << (differences.empty() ? "" : ": " + differences[0]);
    }
    const std::vector<std::string> shortHold =
        Compare("PostStart 0", band::Code::Start, 1400, 1500, HoldPlace::Surface, false, 1410);
    ASSERT_EQ(shortHold.size(), 1u);
    EXPECT_EQ(shortHold[0],
              "call 1 PostStart slot 0: expected start code 1500 ms (-5 ms/+100 ms), saw start code "
              "1400.0 ms (at most 1410.0 ms)");
}

// The differences in a call watched on the screen whose code took `atMs` to appear.
std::vector<std::string> CompareOnScreen(const char *call, band::Code code, double atMs, double forMs, double holdMs,
                                         HoldPlace place)
{
    CallRecord record = Record(call, code, forMs);
    record.watched = Watched::Screen;
    record.seen.sightings[0].atMs = atMs;
    const Expectation expected = {0, code, holdMs, false, place};
    return CompareCall(record, expected, false, false);
}

// On the primary surface the closing fill reaches the screen the way the code did: a hold
// may also run over by as long as its code took to appear. Early stays strict, and the
// overlay window, read on the same screen, keeps its own bound.
TEST(CallCheck, OnThePrimarySurfaceAHoldMayAlsoRunOverByItsCodesWayToTheScreen)
{
    const struct {
        const char *call;
        band::Code code;
        HoldPlace place;
        double holdMs, atMs, forMs;
        bool passes;
    } cases[] = {
        {"PrePause 0", band::Code::Stop, HoldPlace::Surface, 500, 176, 776, true},
        {"PrePause 0", band::Code::Stop, HoldPlace::Surface, 500, 176, 776.1, false},
        {"PostStart 0", band::Code::Start, HoldPlace::Surface, 1500, 12, 1612, true},
        {"PostStart 0", band::Code::Start, HoldPlace::Surface, 1500, 12, 1612.1, false},
        {"PostStart 0", band::Code::Start, HoldPlace::Surface, 1500, 176, 1494.9, false},
        {"InterlaceStop 0", band::Code::Stop, HoldPlace::Window, 1500, 176, 1750.1, false},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> differences =
            CompareOnScreen(c.call, c.code, c.atMs, c.forMs, c.holdMs, c.place);
        EXPECT_EQ(differences.empty(), c.passes) << c.call << " seen at +" << c.atMs << " ms for " << c.forMs << " ms"
                                                 << (differences.empty() ? "" : ": " + differences[0]);
    }
    const std::vector<std::string> late =
        CompareOnScreen("PrePause 0", band::Code::Stop, 176, 776.1, 500, HoldPlace::Surface);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], "call 1 PrePause slot 0: expected stop code 500 ms (-5 ms/+276 ms), saw stop code 776.1 ms");
}

TEST(CallCheck, TheRuleModelPutsTheInterlaceHooksInTheWindow)
{
    RuleModel model;
    EXPECT_EQ(model.Next(Call("InterlaceStart 0")).place, HoldPlace::Window);
    EXPECT_EQ(model.Next(Call("InterlaceStop 0")).place, HoldPlace::Window);
    EXPECT_EQ(model.Next(Call("PostInitialize 0")).place, HoldPlace::Surface);
    EXPECT_EQ(model.Next(Call("PostStart 0")).place, HoldPlace::Surface);
    EXPECT_EQ(model.Next(Call("PreDeinitialize 0")).place, HoldPlace::Surface);
}

}  // namespace
