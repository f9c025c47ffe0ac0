// Shows a code in the top scan lines of a host's DirectDraw 7 surface and puts
// the picture back afterwards.
#pragma once

#include <cstdint>
#include <ddraw.h>

#include "signal/signal_codes.h"

// Saves surface B's top `rows` scan lines (as far as its description and its Lock have
// them, copying only what the Lock reports), draws `code` there, holds it `holdMs`,
// fills the band in the colour of code entry 0 and writes the saved bytes back.
// Surface A is only asked for its bit count: at exactly 4 nothing is drawn, the hold
// takes place and the result is ResultUnsupportedDepth. ResultFailed, at once, when the
// surfaces cannot be described or surface B locked and unlocked for the save; after the
// hold, when the code could not be drawn whole or the band is left in the picture (no
// copy of it could be kept, or the restore's lock stayed refused). Neither surface is
// referenced or kept.
std::uint32_t ShowCodeOnSurface(IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB, const SignalCode &code,
                                std::uint32_t rows, std::uint32_t holdMs);
