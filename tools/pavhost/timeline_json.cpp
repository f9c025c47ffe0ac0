#include <cstdio>
#include <sstream>

#include "call_check.h"
#include "timeline.h"

namespace {

std::string Quoted(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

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
             << ",\"hook\":" << Quoted(record.call.hook->shortName)
             << ",\"arguments\":" << Quoted(DescribeArguments(record.call)) << ",\"values\":[";
        for (std::size_t i = 0; i < record.call.values.size(); ++i)
            line << (i > 0 ? "," : "") << record.call.values[i];
        line << "],\"result\":" << Quoted(ResultName(record.result)) << ",\"resultCode\":" << Quoted(Hex(record.result))
             << ",\"tookMs\":" << Number(record.tookMs);
        if (record.call.hook->kind == HookKind::PreQueue)
            line << ",\"valueBefore\":" << Quoted(Hex(record.valueBefore))
                 << ",\"valueAfter\":" << Quoted(Hex(record.valueAfter));
        line << ",\"watched\":" << Quoted(WatchedName(record.watched)) << ",\"seen\":[";
        for (std::size_t i = 0; i < record.seen.sightings.size(); ++i) {
            const CodeSighting &sighting = record.seen.sightings[i];
            line << (i > 0 ? "," : "") << "{\"code\":" << Quoted(band::CodeName(sighting.code))
                 << ",\"atMs\":" << Number(sighting.atMs) << ",\"forMs\":" << Number(sighting.forMs) << "}";
        }
        line << "],\"samples\":" << record.seen.samples << ",\"failedReads\":" << record.seen.failedReads
             << ",\"bandKept\":" << (record.seen.bandKept ? "true" : "false") << "}";
        PrintLine(line);
    }

    void End(const RunDescription &run, const RunSummary &summary) override
    {
        std::ostringstream line;
        line << "{\"summary\":true,\"dll\":" << Quoted(run.dllPath) << ",\"surfaceB\":" << Quoted(run.surfaceB)
             << ",\"calls\":" << summary.calls << ",\"samplesPerMs\":" << Number(summary.Overall().PerMs())
             << ",\"surfaceSamplesPerMs\":" << Number(summary.surface.PerMs())
             << ",\"screenSamplesPerMs\":" << Number(summary.screen.PerMs()) << ",\"failedReads\":" << summary.failedReads;
        if (summary.checked) {
            line << ",\"check\":" << Quoted(summary.failures.empty() ? "passed" : "failed")
                 << ",\"holdTolerance\":" << Quoted(HoldToleranceText()) << ",\"failures\":[";
            for (std::size_t i = 0; i < summary.failures.size(); ++i)
                line << (i > 0 ? "," : "") << Quoted(summary.failures[i]);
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
