// The overlay window's module variables: one window at a time, on the calling thread
// only; all zero at load. Only the window signaller's own files include this; tests
// reach the variables through their one seam (tests/support/overlay_seam.h).
#pragma once

#include <cstdint>
#include <windows.h>

#include "signal/overlay_names.h"
#include "signal/signal_codes.h"

extern std::uint32_t overlayRows;
extern const SignalCode *overlayCode;
extern std::uint32_t overlayHoldMs;
extern HWND overlayWindow;
extern ATOM overlayClassAtom;
