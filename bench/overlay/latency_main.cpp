// Prints, over many calls of each interlace hook, how soon its code stands whole on the
// screen after the call, and how soon its window is gone once the code has left the
// screen: the worst case is what a display device that must see the code within a frame
// gets. The first argument names the machine's condition for the title.
#include <cstdio>
#include <vector>

#include "overlay/interlace_hooks.h"
#include "overlay/overlay_call.h"
#include "overlay/top_of_screen.h"
#include "overlay/value_range.h"

namespace {

constexpr int CallsPerHook = 20;

struct HookCalls {
    const InterlaceHook &hook;
    std::vector<WatchedCall> calls;
};

void PrintHeader(const char *condition)
{
    std::printf("Interlace overlay, %s: %d calls per hook, rows 0-16 of the screen read from another thread\n",
                condition, CallsPerHook);
    std::printf("goal: the code complete within one display frame (%.1f ms) of the call, worst case, idle and "
                "loaded\n",
                DisplayFrameMs);
    std::printf("%-22s %5s | %-39s | %-17s | %-17s | %8s\n", "", "", "call to code complete", "code end to gone",
                "code end to return", "look gap");
    std::printf("%-22s %5s | %8s %8s %8s goal %4.1f ms | %8s %8s | %8s %8s | %8s\n", "hook", "calls", "med ms",
                "worst ms", "worst >=", DisplayFrameMs, "med ms", "worst ms", "med ms", "worst ms", "worst ms");
}

// Whether the worst case, known to lie between `lowest` and `highest`, meets the goal.
const char *Verdict(double lowest, double highest)
{
    if (highest <= DisplayFrameMs)
        return "met";
    return lowest > DisplayFrameMs ? "missed" : "not known";
}

// False when a call did not show its code whole on the screen and then take it away.
bool PrintHookRow(const HookCalls &tested)
{
    const std::vector<double> toComplete = FieldOf(tested.calls, &WatchedCall::toCompleteMs, true);
    const ValueRange gap = RangeOf(FieldOf(tested.calls, &WatchedCall::longestGapMs, false));
    if (toComplete.empty()) {
        std::printf("%-22s %5zu | %-79s | %8.1f\n", tested.hook.name, tested.calls.size(),
                    "code never seen whole on the screen", gap.max);
        return false;
    }
    const ValueRange complete = RangeOf(toComplete);
    const ValueRange earliest = RangeOf(FieldOf(tested.calls, &WatchedCall::toCompleteEarliestMs, true));
    const ValueRange gone = RangeOf(FieldOf(tested.calls, &WatchedCall::endToGoneMs, true));
    const ValueRange returned = RangeOf(FieldOf(tested.calls, &WatchedCall::endToReturnMs, true));
    std::printf("%-22s %5zu | %8.1f %8.1f %8.1f %-12s | %8.1f %8.1f | %8.1f %8.1f | %8.1f\n", tested.hook.name,
                tested.calls.size(), complete.median, complete.max, earliest.max, Verdict(earliest.max, complete.max),
                gone.median, gone.max, returned.median, returned.max, gap.max);
    if (toComplete.size() == tested.calls.size())
        return true;
    std::printf("  (%zu of %zu calls did not show the code whole and then take it away; left out above)\n",
                tested.calls.size() - toComplete.size(), tested.calls.size());
    return false;
}

void PrintNotes()
{
    std::printf("code complete: the first sample in which rows 0-15 spell the code across the whole width, from the "
                "call's start on the calling thread's clock; worst >=: the same to the look before each such sample, "
                "which did not show the code whole: the worst case lies between it and the worst\n");
    std::printf("code end: the first sample after it that no longer shows the code whole (the black fill), or the "
                "window's going if that came first\n");
    std::printf("gone: the first look in which FindWindow finds no window of class \"PavInterlaceClass\"; return: "
                "the hook's return on the calling thread (below 0 when the sampler saw the code end only after it)\n");
    std::printf("look gap: the longest time between two of the sampler's looks (FindWindow, a read of rows 0-16, a "
                "1 ms rest) while the window was up; each sampled time above is known to within it\n");
}

}  // namespace

int main(int argc, char **argv)
{
    const char *condition = argc > 1 ? argv[1] : "as the machine is";
    if (!ClearTopOfScreen())
        return 1;
    std::vector<HookCalls> hooks;
    for (const InterlaceHook &hook : InterlaceHooks)
        hooks.push_back({hook, {}});
    // Rounds rather than one hook after the other, so that drift falls on every row alike.
    for (int round = 0; round < CallsPerHook; ++round)
        for (HookCalls &tested : hooks)
            tested.calls.push_back(WatchInterlaceCall(tested.hook.call, tested.hook.expected));

    PrintHeader(condition);
    bool allSeen = true;
    for (const HookCalls &tested : hooks)
        allSeen = PrintHookRow(tested) && allSeen;
    PrintNotes();
    std::fflush(stdout);
    return allSeen ? 0 : 1;
}
