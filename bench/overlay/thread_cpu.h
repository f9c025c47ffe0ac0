// The calling thread's processor time, as the system accounts it.
#pragma once

// User plus kernel time of the calling thread so far, ms.
double ThreadCpuMs();

// The smallest step ThreadCpuMs() is seen to move by while the thread spins for
// `spinMs`, ms; 0 if it never moved.
double ThreadCpuStepMs(double spinMs);
