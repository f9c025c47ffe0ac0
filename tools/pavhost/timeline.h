// The timeline on stdout: readable lines, or JSON Lines for other tools.
#pragma once

#include <memory>
#include <string>

#include "call_record.h"
#include "run_summary.h"

struct RunDescription {
    std::string dllPath;
    std::string surfaceB;  // "offscreen 640x360 32-bit" or "the primary surface"
    bool stretched;        // surface B reaches the screen through the presenter
};

class TimelineWriter {
public:
    virtual ~TimelineWriter() = default;
    virtual void Begin(const RunDescription &run) = 0;
    virtual void Call(const CallRecord &record) = 0;
    virtual void End(const RunDescription &run, const RunSummary &summary) = 0;
};

std::unique_ptr<TimelineWriter> MakeTextTimeline();
std::unique_ptr<TimelineWriter> MakeJsonTimeline();

// "surface B", "screen" or "stretched screen".
const char *WatchedName(Watched watched);
