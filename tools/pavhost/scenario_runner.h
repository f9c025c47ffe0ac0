// Runs the calls of a scenario one at a time on this thread, each watched by a band
// monitor, with the test picture moving between them; prints the timeline.
#pragma once

#include "command_line.h"

// The process's exit status: 0 when all went (and checked) well.
int RunScenario(const Options &options);
