// Lists of hook calls: the default one, and ones read from a file.
#pragma once

#include <string>
#include <vector>

#include "hook_call.h"

// Slot 0 from initialisation through three frames, a pause and a restart to
// deinitialisation, then interlacing switched on and off.
std::vector<HookCall> DefaultScenario();

// One call a line; '#' starts a comment, blank lines are skipped. Lines end in LF or
// CR LF; a UTF-8 byte-order mark at the start of the file is skipped. A line holding
// any other control character (0x00 to 0x1F, 0x7F; comments included) is refused.
// The file must be read to its end. On failure returns false with the file, and the
// line where there is one, named in `error`, in one line.
bool ReadScenarioFile(const std::string &path, std::vector<HookCall> &calls, std::string &error);

// The same for the bytes of a file already read; `name` is how messages name it.
bool ParseScenario(const std::string &name, const std::string &bytes, std::vector<HookCall> &calls, std::string &error);
