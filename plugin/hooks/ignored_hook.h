// The one function behind every hook that does nothing.
#pragma once

#include <cstdint>

extern "C" std::uint32_t __cdecl IgnoredHook();
