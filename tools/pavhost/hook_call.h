// One call of the scenario: a hook and the values given for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hook_arguments.h"
#include "hook_table.h"

struct HookCall {
    const HookInfo *hook = nullptr;
    // The numbers the hook takes, in its own argument order (hook_arguments.h), those the
    // call left out zero; pavhost's surfaces and PreQueue's value come after them.
    std::vector<std::uint32_t> values;
};

// The slot of a life-cycle call, the option of an interlace call; 0 for the others.
std::uint32_t LeadingValue(const HookCall &call);

// Parses "PostStart 0", "Pav_DD7InterlaceStart 0", "PreQueue"; numbers decimal or 0x hex.
// On failure returns false and says why in `error`.
bool ParseHookCall(const std::string &text, HookCall &call, std::string &error);

// "PostStart slot 0", "InterlaceStart option 0", "PreQueue": how a check names the call.
std::string CallLabel(const HookCall &call);

// The argument list as passed: "(0, 0, 0, A, B)", "(0, 0, 0, 0, 0, 0, 0, &value)".
std::string DescribeArguments(const HookCall &call);
