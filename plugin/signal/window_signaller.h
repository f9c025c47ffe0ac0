// Shows a code in a topmost window across the top of the screen.
#pragma once

#include <cstdint>

#include "signal/signal_codes.h"

// How long past the hold the call waits for the window's own timer before it ends
// the hold itself, so that a lost message or timer cannot keep the host's thread.
constexpr std::uint32_t OverlayGraceMs = 250;

// Shows `code` in the overlay window for `holdMs` and removes the window again,
// running the window's messages on the calling thread meanwhile. Only
// interlaceOption 0 is accepted; nothing that goes wrong after that is reported.
std::uint32_t ShowCodeInWindow(std::uint32_t interlaceOption, const SignalCode &code, std::uint32_t rows,
                               std::uint32_t holdMs);
