/*
 * Adds one call's samples, time span and failed reads to the run's totals, surface B's rate kept
 * apart.
 */
#include "run_summary.h"

void AddToSummary(const CallRecord &record, RunSummary &summary)
{
    ++summary.calls;
    SamplingRate &rate = record.watched == Watched::SurfaceB ? summary.surface : summary.screen;
    rate.samples += record.seen.samples;
    rate.spanMs += record.seen.spanMs;
    summary.failedReads += record.seen.failedReads;
}
