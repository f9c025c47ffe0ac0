// The overlay window's fixed names: what hosts and tests may know of it from outside.
#pragma once

#include <windows.h>

constexpr const char *OverlayClassName = "PavInterlaceClass";
constexpr const char *OverlayWindowTitle = "PavInterlaceWindow";
constexpr UINT ShowCodeMessage = WM_USER + 100;
constexpr UINT_PTR OverlayTimerId = 1;
