// Totals over a whole run: the monitor's sampling rate and the check's outcome.
#pragma once

#include <string>
#include <vector>

#include "call_record.h"

struct SamplingRate {
    long samples = 0;
    double spanMs = 0;
    double PerMs() const { return spanMs > 0 ? samples / spanMs : 0; }
};

struct RunSummary {
    int calls = 0;
    SamplingRate surface, screen;
    long failedReads = 0;
    bool checked = false;
    std::vector<std::string> failures;  // when checked
    SamplingRate Overall() const { return {surface.samples + screen.samples, surface.spanMs + screen.spanMs}; }
};

void AddToSummary(const CallRecord &record, RunSummary &summary);
