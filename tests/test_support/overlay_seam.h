// The one way the tests reach the overlay window's module variables: set to a known
// state before a call, and read back after it.
#pragma once

#include <cstdint>

#include "signal/signal_codes.h"

namespace testsupport {

struct OverlayVariables {
    std::uint32_t rows;
    const SignalCode *code;
    std::uint32_t holdMs;
};

OverlayVariables OverlayVariablesNow();
void SetOverlayVariables(const OverlayVariables &variables);

}  // namespace testsupport
