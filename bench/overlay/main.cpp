// Prints how soon and how long each interlace hook's code is on the screen, sampled
// from another thread, and what the calling thread spends meanwhile, beside what a
// loop that polls its queue would spend.
#include <cstdio>
#include <string>
#include <vector>

#include "PavLum_DD7.h"
#include "band_facts.h"
#include "overlay/top_of_screen.h"
#include "overlay/interlace_hooks.h"
#include "overlay/overlay_call.h"
#include "overlay/polling_loop.h"
#include "overlay/thread_cpu.h"
#include "overlay/value_range.h"

namespace {

constexpr int CallsPerHook = 5;
// The polling loop runs for this same time, so its processor share can be set beside a hook's.
constexpr double HoldMs = band::LongHoldMs;  // an interlace code's
// How long the thread spins to find the step of its processor clock; the note for a clock that
// never moved prints it too.
constexpr double CpuStepSpinMs = 300;

// One hook's results over the rounds. Each round adds one entry to both vectors, and `hook` refers
// to an element of the InterlaceHooks array, which lives as long as the program.
struct HookUnderTest {
    const InterlaceHook &hook;
    std::vector<WatchedCall> watched;
    std::vector<double> unwatchedMs;
};

// The column widths here repeat those in PrintHookRow and PrintPollingRow, and a group title spans
// its columns with the spaces between them: 8+1+8 = 17, 8+1+8+1+8 = 26. Change a width in all
// three together.
void PrintHeader()
{
    std::printf("Interlace hooks on the screen: %d calls each, rows 0-16 of the screen read from another thread\n",
                CallsPerHook);
    std::printf("goals: code complete within one display frame (%.1f ms) of the call; held %.0f ms within 20 ms on "
                "screen; under 2%% of one processor while it holds\n",
                DisplayFrameMs, HoldMs);
    std::printf("%-26s %5s | %-17s | %-26s | %-26s | %8s | %s\n", "", "", "to code complete", "held on screen",
                "held, last-first", "sampler", "CPU % of one proc");
    std::printf("%-26s %5s | %8s %8s | %8s %8s %8s | %8s %8s %8s | %8s | %8s %8s\n", "hook", "calls", "med ms",
                "max ms", "med ms", "min ms", "max ms", "med ms", "min ms", "max ms", "per ms", "median", "max");
}

// False when a call did not show its code whole on the screen and then take it away.
bool PrintHookRow(const HookUnderTest &tested)
{
    // Filtered to the calls that showed their code, so its size is also the count of those calls.
    const std::vector<double> toComplete = FieldOf(tested.watched, &WatchedCall::toCompleteMs, true);
    const ValueRange cpu = RangeOf(FieldOf(tested.watched, &WatchedCall::cpuPercent, false));
    // Taken over all calls, like the CPU share. A call that failed or did not give exactly one
    // sighting counts here with a rate of 0.
    const ValueRange rate = RangeOf(FieldOf(tested.watched, &WatchedCall::samplesPerMs, false));
    // RangeOf must not get an empty vector, so this return has to come before the ranges filtered
    // to seen calls. The message fills the three timing groups and the two separators between
    // them: 17+3+26+3+26 = 75.
    if (toComplete.empty()) {
        std::printf("%-26s %5zu | %-75s | %8.2f | %8.2f %8.2f\n", tested.hook.name, tested.watched.size(),
                    "code never seen whole on the screen", rate.median, cpu.median, cpu.max);
        return false;
    }
    const ValueRange complete = RangeOf(toComplete);
    const ValueRange held = RangeOf(FieldOf(tested.watched, &WatchedCall::heldMs, true));
    const ValueRange last = RangeOf(FieldOf(tested.watched, &WatchedCall::heldLastMs, true));
    std::printf("%-26s %5zu | %8.1f %8.1f | %8.1f %8.1f %8.1f | %8.1f %8.1f %8.1f | %8.2f | %8.2f %8.2f\n",
                tested.hook.name, tested.watched.size(), complete.median, complete.max, held.median, held.min, held.max,
                last.median, last.min, last.max, rate.median, cpu.median, cpu.max);
    // With 4 of 5 calls seen, the row above describes those 4, the line below reports 1 of 5, and
    // the result is false.
    if (toComplete.size() == tested.watched.size())
        return true;
    std::printf("  (%zu of %zu calls did not show the code whole and then take it away; left out above)\n",
                tested.watched.size() - toComplete.size(), tested.watched.size());
    return false;
}

void PrintPollingRow(const std::vector<double> &cpuPercents)
{
    const ValueRange cpu = RangeOf(cpuPercents);
    const std::string name = "PeekMessage poll, " + std::to_string(static_cast<int>(HoldMs)) + " ms";
    // Polling shows no overlay, so the nine timing and sampler columns get dashes and only the CPU
    // share is filled.
    std::printf("%-26s %5zu | %8s %8s | %8s %8s %8s | %8s %8s %8s | %8s | %8.2f %8.2f\n", name.c_str(),
                cpuPercents.size(), "-", "-", "-", "-", "-", "-", "-", "-", "-", cpu.median, cpu.max);
}

void PrintNotes(const std::vector<HookUnderTest> &hooks, double cpuStepMs)
{
    std::printf("held on screen: the first whole sample to the first sample after it that is not whole, or to the "
                "window's going if that came first; a time is known to about 1/(samples per ms) ms\n");
    std::printf("CPU: GetThreadTimes (user+kernel) of the calling thread over the call's wall time; "
                "the sampler runs on a thread of its own and is not counted\n");
    std::printf("poll: under Wine each PeekMessage waits on the wineserver's answer; that process's time is not in "
                "the figure\n");
    // Exactly 0 is what ThreadCpuStepMs returns when the clock never moved, so the comparison
    // needs no tolerance. Otherwise one step over the hold gives the uncertainty of a single call:
    // a 10 ms step in a 1000 ms hold would be 1%.
    if (cpuStepMs == 0)
        std::printf("note: GetThreadTimes did not move while the thread spun %.0f ms: the CPU figures say nothing "
                    "here\n",
                    CpuStepSpinMs);
    else if (cpuStepMs > 1.0)
        std::printf("note: GetThreadTimes moves here in coarse steps of %.1f ms (under Wine it reports the kernel's "
                    "accounting of the thread): one call's figure is known only to %.2f%% of one processor\n",
                    cpuStepMs, cpuStepMs / HoldMs * 100.0);
    else
        std::printf("note: GetThreadTimes moves here in steps of %.3f ms\n", cpuStepMs);
    // The two medians side by side show whether the sampler itself slows the call.
    for (const HookUnderTest &tested : hooks)
        std::printf("call wall time, median: %s %.1f ms with the sampler running, %.1f ms without\n", tested.hook.name,
                    RangeOf(FieldOf(tested.watched, &WatchedCall::wallMs, false)).median,
                    RangeOf(tested.unwatchedMs).median);
}

}  // namespace

int main()
{
    // Another window across the sampled rows would spoil the readings, so nothing is measured
    // then.
    if (!ClearTopOfScreen())
        return 1;
    std::vector<HookUnderTest> hooks;
    // `hook` must be a reference to the array's element: HookUnderTest keeps a reference, which
    // would dangle if the loop variable were a copy.
    for (const InterlaceHook &hook : InterlaceHooks)
        hooks.push_back({hook, {}, {}});
    std::vector<double> pollingCpu;
    // Rounds rather than one hook after the other, so that drift falls on every row alike.
    for (int round = 0; round < CallsPerHook; ++round) {
        for (HookUnderTest &tested : hooks) {
            // Every hook is called twice a round, first with the sampler and then without it.
            tested.watched.push_back(WatchInterlaceCall(tested.hook.call, tested.hook.expected));
            tested.unwatchedMs.push_back(UnwatchedCallMs(tested.hook.call));
        }
        pollingCpu.push_back(PollingLoopCpuPercent(HoldMs));
    }
    // Measured once, after the rounds, so that the spinning does not come between timed calls.
    const double cpuStepMs = ThreadCpuStepMs(CpuStepSpinMs);

    PrintHeader();
    bool allSeen = true;
    // PrintHookRow stands left of the && so that it runs for each hook; the other way round, the
    // first failed row would suppress the rest.
    for (const HookUnderTest &tested : hooks)
        allSeen = PrintHookRow(tested) && allSeen;
    PrintPollingRow(pollingCpu);
    PrintNotes(hooks, cpuStepMs);
    std::fflush(stdout);
    return allSeen ? 0 : 1;
}
