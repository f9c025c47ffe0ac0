// Lists of hook calls: the default one, and ones read from a file.
#pragma once

#include <string>
#include <vector>

#include "hook_call.h"

// Slot 0 from initialisation through three frames, a pause and a restart to
// deinitialisation, then interlacing switched on and off.
std::vector<HookCall> DefaultScenario();

// One call a line; '#' starts a comment, blank lines are skipped. On failure returns
// false with the file and line named in `error`.
bool ReadScenarioFile(const std::string &path, std::vector<HookCall> &calls, std::string &error);
