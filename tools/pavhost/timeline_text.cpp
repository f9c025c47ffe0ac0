/*
 * Prints a run as readable lines: Begin writes the inputs and the column headings, Call adds one
 * line per record, and End closes with the monitor's sampling rates and, for a checked run, the
 * verdict. The writer keeps no state of its own, so the caller supplies the order Begin, Call, End
 * and the summary. WatchedName stands outside the class because timeline.h offers it to other code
 * too.
 */
#include <cstdio>

#include "call_check.h"
#include "timeline.h"

namespace {

std::string DescribeSeen(const MonitorReport &seen)
{
    if (seen.sightings.empty())
        return "none";
    std::string text;
    for (const CodeSighting &sighting : seen.sightings) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s at %+.1f ms for %.1f ms", text.empty() ? "" : ", ",
                      band::CodeName(sighting.code), sighting.atMs, sighting.forMs);
        text += part;
    }
    return text;
}

class TextTimeline : public TimelineWriter {
public:
    void Begin(const RunDescription &run) override
    {
        std::printf("dll: %s; surface A: the primary surface; surface B: %s\n", run.dllPath.c_str(),
                    run.surfaceB.c_str());
        // These widths must change together with Call's: 11 here is its %8.1f plus " ms", and 10
        // is its %7.2f plus " ms".
        std::printf("%6s %11s  %-38s %-35s %10s  %s\n", "number", "at", "hook and arguments", "result", "took", "seen");
    }

    void Call(const CallRecord &record) override
    {
        const std::string hook = std::string(record.call.hook->shortName) + DescribeArguments(record.call);
        std::string seen = std::string(WatchedName(record.watched)) + ": " + DescribeSeen(record.seen);
        if (record.call.hook->kind == HookKind::PreQueue)
            seen += "; value before " + Hex(record.valueBefore) + ", value after " + Hex(record.valueAfter);
        std::printf("%6d %8.1f ms  %-38s %-35s %7.2f ms  %s\n", record.number, record.atMs, hook.c_str(),
                    DescribeResult(record.result).c_str(), record.tookMs, seen.c_str());
        // Flushed per call, so that a reader on a pipe sees the line at once and a later crash
        // cannot take it along.
        std::fflush(stdout);
    }

    void End(const RunDescription &run, const RunSummary &summary) override
    {
        std::printf("monitor: %.1f samples per ms (surface B %.1f over a span of %.0f ms, screen %.1f over a span "
                    "of %.0f ms); %ld failed reads\n",
                    summary.Overall().PerMs(), summary.surface.PerMs(), summary.surface.spanMs, summary.screen.PerMs(),
                    summary.screen.spanMs, summary.failedReads);
        // An unchecked run has no verdict, so neither "passed" nor "failed" may appear.
        if (!summary.checked)
            return;
        std::printf("check: results, codes in order, surfaces and display mode kept, holds within %s\n",
                    HoldToleranceText(run.stretched).c_str());
        for (const std::string &failure : summary.failures)
            std::printf("check failed: %s\n", failure.c_str());
        if (summary.failures.empty())
            std::printf("check passed: %d calls\n", summary.calls);
    }
};

}  // namespace

std::unique_ptr<TimelineWriter> MakeTextTimeline()
{
    return std::make_unique<TextTimeline>();
}

const char *WatchedName(Watched watched)
{
    // Without a default, an enumerator added later falls through to "surface B" until it gets a
    // case.
    switch (watched) {
    case Watched::Screen:
        return "screen";
    case Watched::StretchedScreen:
        return "stretched screen";
    case Watched::SurfaceB:
        break;
    }
    return "surface B";
}
