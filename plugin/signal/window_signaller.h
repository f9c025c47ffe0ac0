// Shows a code in a topmost window across the top of the screen.
#pragma once

#include <cstdint>

#include "signal/signal_codes.h"

// How long past the hold the call waits for the window's own timer before it ends
// the hold itself, so that a lost message or timer cannot keep the host's thread.
constexpr std::uint32_t OverlayGraceMs = 250;

// Shows `code` in the overlay window for `holdMs` and removes the window again,
// running the window's messages on the calling thread meanwhile. ResultOk only when the
// code was drawn whole and held; ResultFailed for an interlaceOption other than 0 or a
// call made while another is in progress (both at once), for a window that could not be
// made (at once), for a code that could not be drawn (after the hold), and for a hold
// cut short by the host's quit.
std::uint32_t ShowCodeInWindow(std::uint32_t interlaceOption, const SignalCode &code, std::uint32_t rows,
                               std::uint32_t holdMs);
