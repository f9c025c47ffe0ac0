// What a hold would cost if it polled the thread's queue instead of waiting.
#pragma once

// Percent of one processor the calling thread takes while it polls its queue with
// PeekMessage(PM_NOREMOVE), never waiting, for `durationMs`.
double PollingLoopCpuPercent(double durationMs);
