// Runs the calls of a scenario one at a time on this thread, each watched by a band
// monitor, with the test picture moving between them; prints the timeline.
#pragma once

#include "command_line.h"
#include "exit_status.h"

ExitStatus RunScenario(const Options &options);
