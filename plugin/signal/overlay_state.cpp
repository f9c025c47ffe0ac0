/*
 * Holds the state an overlay call shares with its window procedure.
 */
#include "signal/overlay_state.h"

std::uint32_t overlayRows;
const SignalCode *overlayCode;
std::uint32_t overlayHoldMs;
HWND overlayWindow;
ATOM overlayClassAtom;
LONG overlayBusy;
OverlayDrawing overlayDrawing;
DWORD overlayDrawnAt;
