#include <cstdio>
#include <sstream>

#include "call_check.h"
#include "timeline.h"
#include "json_text.h"

namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

void PrintLine(const std::ostringstream &line)
{
    std::printf("%s\n", line.str().c_str());
    std::fflush(stdout);
}

class JsonTimeline : public TimelineWriter {
public:
    void Begin(const RunDescription &) override {}

    void Call(const CallRecord &record) override
    {
        std::ostringstream line;
        line << "{\"call\":" << record.number << ",\"atMs\":" << Number(record.atMs)
             << ",\"hook\":" << JsonQuoted(record.call.hook->shortName)
             << ",\"arguments\":" << JsonQuoted(DescribeArguments(record.call)) << ",\"values\":[";
        for (std::size_t i = 0; i < record.call.values.size(); ++i)
            line << (i > 0 ? "," : "") << record.call.values[i];
        line << "],\"result\":" << JsonQuoted(ResultName(record.result)) << ",\"resultCode\":" << JsonQuoted(Hex(record.result))
             << ",\"tookMs\":" << Number(record.tookMs);
        if (record.call.hook->kind == HookKind::PreQueue)
            line << ",\"valueBefore\":" << JsonQuoted(Hex(record.valueBefore))
                 << ",\"valueAfter\":" << JsonQuoted(Hex(record.valueAfter));
        line << ",\"watched\":" << JsonQuoted(WatchedName(record.watched)) << ",\"seen\":[";
        for (std::size_t i = 0; i < record.seen.sightings.size(); ++i) {
            const CodeSighting &sighting = record.seen.sightings[i];
            line << (i > 0 ? "," : "") << "{\"code\":" << JsonQuoted(band::CodeName(sighting.code))
                 << ",\"atMs\":" << Number(sighting.atMs) << ",\"forMs\":" << Number(sighting.forMs) << "}";
        }
        line << "],\"samples\":" << record.seen.samples << ",\"failedReads\":" << record.seen.failedReads
             << ",\"bandKept\":" << (record.seen.bandKept ? "true" : "false") << "}";
        PrintLine(line);
    }

    void End(const RunDescription &run, const RunSummary &summary) override
    {
        std::ostringstream line;
        line << "{\"summary\":true,\"dll\":" << JsonQuoted(run.dllPath) << ",\"surfaceB\":" << JsonQuoted(run.surfaceB)
             << ",\"calls\":" << summary.calls << ",\"samplesPerMs\":" << Number(summary.Overall().PerMs())
             << ",\"surfaceSamplesPerMs\":" << Number(summary.surface.PerMs())
             << ",\"screenSamplesPerMs\":" << Number(summary.screen.PerMs()) << ",\"failedReads\":" << summary.failedReads;
        if (summary.checked) {
            line << ",\"check\":" << JsonQuoted(summary.failures.empty() ? "passed" : "failed")
                 << ",\"holdTolerance\":" << JsonQuoted(HoldToleranceText(run.stretched)) << ",\"failures\":[";
            for (std::size_t i = 0; i < summary.failures.size(); ++i)
                line << (i > 0 ? "," : "") << JsonQuoted(summary.failures[i]);
            line << "]";
        }
        line << "}";
        PrintLine(line);
    }
};

}  // namespace

std::unique_ptr<TimelineWriter> MakeJsonTimeline()
{
    return std::make_unique<JsonTimeline>();
}
