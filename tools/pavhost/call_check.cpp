#include "call_check.h"

#include <cstdio>

namespace {

// The format must take exactly one double; longer text is cut to 31 characters.
std::string Ms(double ms, const char *format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, ms);
    return text;
}

// Short only where even the longest the monitor's reads allow falls short: a monitor kept
// waiting sees a code late, not the screen showing it late.
bool HoldMatches(const CodeSighting &seen, const Expectation &expected, const HoldTolerance &tolerance)
{
    // A 500 ms hold with -5/+100 passes when atMostMs is at least 495 and forMs at most 600. Seen
    // for 480 ms but possibly shown for 497, it still passes.
    return seen.atMostMs >= expected.holdMs - tolerance.earlyMs && seen.forMs <= expected.holdMs + tolerance.lateMs;
}

// "none", "start code 1500.2 ms", "start code 1500.2 ms then stop code 3.1 ms".
std::string DescribeSightings(const std::vector<CodeSighting> &sightings)
{
    if (sightings.empty())
        return "none";
    std::string text;
    for (const CodeSighting &sighting : sightings) {
        if (!text.empty())
            text += " then ";
        text += std::string(band::CodeName(sighting.code)) + " code " + Ms(sighting.forMs, "%.1f ms");
    }
    return text;
}

std::string DescribeExpectedCode(const Expectation &expected)
{
    if (expected.code == band::Code::None)
        return "no code";
    return std::string(band::CodeName(expected.code)) + " code " + Ms(expected.holdMs, "%.0f ms");
}

std::string CodeDifference(const Expectation &expected, const std::vector<CodeSighting> &seen, bool presented,
                           bool onScreen)
{
    if (expected.code == band::Code::None) {
        if (seen.empty())
            return {};
    } else if (seen.size() == 1 && seen[0].code == expected.code) {
        HoldTolerance tolerance = ToleranceFor(expected.place, presented);
        // Where surface B is the primary surface, each of the plug-in's Locks and DCs of it
        // goes through the screen (under Wine about 58 ms, several times that on a busy
        // machine), and the closing fill reaches the screen the way the code did: the hold
        // may also run over by as long as its code took to appear (seen under twice as many
        // busy threads as cores: 264 ms over where the code took 176 ms to appear, while
        // offscreen holds ran at most 36 ms over).
        if (onScreen && expected.place == HoldPlace::Surface)
            tolerance.lateMs += seen[0].atMs;
        if (HoldMatches(seen[0], expected, tolerance))
            return {};
        const bool bounded = seen[0].atMostMs >= seen[0].forMs + 0.05;
        return "expected " + DescribeExpectedCode(expected) + " (" + HoldToleranceText(tolerance) + "), saw " +
            DescribeSightings(seen) + (bounded ? Ms(seen[0].atMostMs, " (at most %.1f ms)") : "");
    }
    return "expected " + DescribeExpectedCode(expected) + ", saw " + DescribeSightings(seen);
}

}  // namespace

HoldTolerance ToleranceFor(HoldPlace place, bool presented)
{
    // A copy, so the slack added below leaves the shared constants as they are.
    HoldTolerance tolerance = place == HoldPlace::Window ? WindowHoldTolerance : SurfaceHoldTolerance;
    if (presented) {
        tolerance.earlyMs += PresentedSlackMs;
        tolerance.lateMs += PresentedSlackMs;
    }
    return tolerance;
}

std::string HoldToleranceText(const HoldTolerance &tolerance)
{
    return "-" + Ms(tolerance.earlyMs, "%.0f") + " ms/+" + Ms(tolerance.lateMs, "%.0f") + " ms";
}

std::string HoldToleranceText(bool stretched)
{
    return HoldToleranceText(SurfaceHoldTolerance) + " on a surface, " + HoldToleranceText(WindowHoldTolerance) +
        " in the overlay window" +
        (stretched ? ", " + Ms(PresentedSlackMs, "%.0f") + " ms more either way on the stretched screen" : "");
}

std::string CallHeading(const CallRecord &record)
{
    return "call " + std::to_string(record.number) + " " + CallLabel(record.call);
}

std::vector<std::string> CompareCall(const CallRecord &record, const Expectation &expected, bool bandMustBeKept,
                                     bool presented)
{
    const std::string call = CallHeading(record) + ": ";
    std::vector<std::string> differences;
    if (record.result != expected.result)
        differences.push_back(call + "expected " + DescribeResult(expected.result) + ", got " +
                              DescribeResult(record.result));
    const std::string code =
        CodeDifference(expected, record.seen.sightings, presented, record.watched == Watched::Screen);
    if (!code.empty())
        differences.push_back(call + code);
    if (expected.clearsValue && record.valueAfter != 0)
        differences.push_back(call + "expected the value cleared to 0, it is " + Hex(record.valueAfter));
    if (bandMustBeKept && !record.seen.bandKept)
        differences.push_back(call + "expected surface B's band put back byte for byte, it was not");
    return differences;
}
