// The colours the start code paints, top band row first. Written out here rather
// than taken from the signaller, so a wrong palette or row order shows.
#pragma once

#include <array>
#include <windows.h>

#include "signal/signal_codes.h"

namespace start_code {
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Yellow = RGB(255, 255, 0);
} // namespace start_code

constexpr std::array<COLORREF, SignalRows> StartCodeColours = {
    start_code::Red,    start_code::Black, start_code::Red,   start_code::Black,
    start_code::Red,    start_code::Black, start_code::Red,   start_code::Black,
    start_code::Green,  start_code::Black, start_code::Yellow, start_code::Black,
    start_code::Yellow, start_code::Black, start_code::Green, start_code::Black,
};
