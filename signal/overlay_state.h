// The overlay window's module variables and fixed names. One window at a time,
// on the calling thread only; all zero at load.
#pragma once

#include <cstdint>
#include <windows.h>

#include "signal/signal_codes.h"

constexpr const char *OverlayClassName = "PavInterlaceClass";
constexpr const char *OverlayWindowTitle = "PavInterlaceWindow";
constexpr UINT ShowCodeMessage = WM_USER + 100;
constexpr UINT_PTR OverlayTimerId = 1;

extern std::uint32_t overlayRows;
extern const SignalCode *overlayCode;
extern std::uint32_t overlayHoldMs;
extern HWND overlayWindow;
extern ATOM overlayClassAtom;
