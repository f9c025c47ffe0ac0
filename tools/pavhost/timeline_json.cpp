/*
 * Writes the timeline as JSON Lines: one object for each hook call and a summary object at the
 * end. The small helpers turn numbers, sightings and lists into JSON fragments, JsonTimeline joins
 * them into a line, and PrintLine sends it to stdout. No state is kept between calls, so a line
 * depends only on the record or summary passed in.
 */
#include <cstdio>
#include <sstream>

#include "call_check.h"
#include "json_text.h"
#include "timeline.h"

namespace {

// Times and rates in fixed decimals; their names end in their unit.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Flushed line by line, so a program reading through a pipe gets each object as soon as it is
// written rather than when the buffer fills.
void PrintLine(const std::ostringstream &line)
{
    std::printf("%s\n", line.str().c_str());
    std::fflush(stdout);
}

// The text starts as "[", so a length above 1 means an item is already there and a comma is due.
// No sightings give "[]". Values and Strings separate their items in the same way.
std::string Seen(const MonitorReport &seen)
{
    std::string text = "[";
    for (const CodeSighting &sighting : seen.sightings)
        text += (text.size() > 1 ? "," : "") + std::string("{\"code\":") + JsonQuoted(band::CodeName(sighting.code)) +
            ",\"at_ms\":" + Number(sighting.atMs) + ",\"for_ms\":" + Number(sighting.forMs) + "}";
    return text + "]";
}

std::string Values(const HookCall &call)
{
    std::string text = "[";
    for (std::uint32_t value : call.values)
        text += (text.size() > 1 ? "," : "") + std::to_string(value);
    return text + "]";
}

std::string Strings(const std::vector<std::string> &items)
{
    std::string text = "[";
    for (const std::string &item : items)
        text += (text.size() > 1 ? "," : "") + JsonQuoted(item);
    return text + "]";
}

class JsonTimeline : public TimelineWriter {
public:
    // Nothing is written at the start: the summary line carries the DLL and surface B instead, so
    // each line of output is a call or the summary.
    void Begin(const RunDescription &) override {}

    void Call(const CallRecord &record) override
    {
        std::ostringstream line;
        // The arguments and the result each go out twice, once in words for people and once as raw
        // values or a hex code for tools. The hook pointer is followed unchecked, so a record must
        // have its hook set.
        line << "{\"kind\":\"call\",\"number\":" << record.number << ",\"at_ms\":" << Number(record.atMs)
             << ",\"hook\":" << JsonQuoted(record.call.hook->shortName)
             << ",\"arguments\":" << JsonQuoted(DescribeArguments(record.call)) << ",\"values\":" << Values(record.call)
             << ",\"result\":" << JsonQuoted(ResultName(record.result))
             << ",\"result_code\":" << JsonQuoted(Hex(record.result)) << ",\"took_ms\":" << Number(record.tookMs);
        // These two keys exist for PreQueue hooks only; a reader has to allow for their absence on
        // other calls.
        if (record.call.hook->kind == HookKind::PreQueue)
            line << ",\"value_before\":" << JsonQuoted(Hex(record.valueBefore))
                 << ",\"value_after\":" << JsonQuoted(Hex(record.valueAfter));
        line << ",\"watched\":" << JsonQuoted(WatchedName(record.watched)) << ",\"seen\":" << Seen(record.seen)
             << ",\"samples\":" << record.seen.samples << ",\"failed_reads\":" << record.seen.failedReads
             << ",\"band_kept\":" << (record.seen.bandKept ? "true" : "false") << "}";
        PrintLine(line);
    }

    void End(const RunDescription &run, const RunSummary &summary) override
    {
        std::ostringstream line;
        line << "{\"kind\":\"summary\",\"dll\":" << JsonQuoted(run.dllPath)
             << ",\"surface_b\":" << JsonQuoted(run.surfaceB) << ",\"calls\":" << summary.calls
             << ",\"samples_per_ms\":" << Number(summary.Overall().PerMs())
             << ",\"surface_b_samples_per_ms\":" << Number(summary.surface.PerMs())
             << ",\"surface_b_span_ms\":" << Number(summary.surface.spanMs)
             << ",\"screen_samples_per_ms\":" << Number(summary.screen.PerMs())
             << ",\"screen_span_ms\":" << Number(summary.screen.spanMs) << ",\"failed_reads\":" << summary.failedReads;
        // Without a check the three keys are left out altogether, so a missing "check" means that
        // none was made, not that it passed.
        if (summary.checked)
            line << ",\"check\":" << JsonQuoted(summary.failures.empty() ? "passed" : "failed")
                 << ",\"holds_within\":" << JsonQuoted(HoldToleranceText(run.stretched))
                 << ",\"failures\":" << Strings(summary.failures);
        line << "}";
        PrintLine(line);
    }
};

}  // namespace

std::unique_ptr<TimelineWriter> MakeJsonTimeline()
{
    return std::make_unique<JsonTimeline>();
}
