// The overlay window's module variables: one window at a time in the process, owned by
// the call that holds overlayBusy; all zero at load. Only the window signaller's own
// files include this; tests reach the variables through their one seam
// (tests/test_support/overlay_seam.h).
#pragma once

#include <cstdint>
#include <windows.h>

#include "signal/overlay_names.h"
#include "signal/signal_codes.h"

extern std::uint32_t overlayRows;
extern const SignalCode *overlayCode;
extern std::uint32_t overlayHoldMs;
extern HWND overlayWindow;
extern ATOM overlayClassAtom;  // nonzero while the class this module registered is not released
extern LONG overlayBusy;       // 1 while an overlay call is in progress, on any thread

// How the code's drawing went in the call in progress: the call reports success only
// for a code drawn whole and held.
enum class OverlayDrawing : std::uint32_t { Pending, Whole, Failed };
extern OverlayDrawing overlayDrawing;
extern DWORD overlayDrawnAt;  // GetTickCount() at the end of the drawing, once it is not Pending
