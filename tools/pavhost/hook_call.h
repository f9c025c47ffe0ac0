// One call of the scenario: a hook and the values given for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hook_table.h"

struct HookCall {
    const HookInfo *hook = nullptr;
    // In the order the command line takes them, padded with zeros to the full count:
    // life-cycle: slot, host1, host3; PreQueue: host1..host7; interlace: option, host;
    // InterlaceReversed: host1..host3.
    std::vector<std::uint32_t> values;
};

// The slot of a life-cycle call, the option of an interlace call.
inline std::uint32_t LeadingValue(const HookCall &call) { return call.values.empty() ? 0 : call.values[0]; }

// Parses "PostStart 0", "Pav_DD7InterlaceStart 0", "PreQueue"; numbers decimal or 0x hex.
// On failure returns false and says why in `error`.
bool ParseHookCall(const std::string &text, HookCall &call, std::string &error);

// "PostStart slot 0", "InterlaceStart option 0", "PreQueue": how a check names the call.
std::string CallLabel(const HookCall &call);

// The argument list as passed: "(0, 0, 0, A, B)", "(0, 0, 0, 0, 0, 0, 0, &value)".
std::string DescribeArguments(const HookCall &call);
