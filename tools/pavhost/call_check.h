// Compares what a call did with what the rule model expected of it.
#pragma once

#include <string>
#include <vector>

#include "call_record.h"
#include "rule_model.h"

// A hold may end this much earlier or later than expected and still pass.
constexpr double HoldEarlyMs = 5;
constexpr double HoldLateMs = 100;

// "-5 ms/+100 ms".
std::string HoldToleranceText();

// One line per difference, e.g. "call 9 PrePause slot 0: expected stop code 500 ms, saw none";
// empty when there is none. bandMustBeKept: the band was read from a surface nothing
// else draws into, so it must be back byte for byte after the call.
std::vector<std::string> CompareCall(const CallRecord &record, const Expectation &expected, bool bandMustBeKept);
