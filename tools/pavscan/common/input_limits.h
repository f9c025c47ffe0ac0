// The sizes pavscan refuses, the same in both builds, and their words.
#pragma once

#include <cstddef>
#include <string>

namespace pavscan {

// Larger pictures are refused before anything is decoded.
constexpr unsigned long long MaxPixels = 100'000'000;

// The memory the native build stays within, whatever the input claims.
constexpr std::size_t MemoryBudget = std::size_t{1} << 30;

// What may be mapped beyond the program's start within `budget`: the rest stays for the
// pages of the program and its libraries that become resident.
constexpr std::size_t AllowanceWithin(std::size_t budget)
{
    return budget / 8 * 7;
}

// The most one decoded frame may take within `budget`: half the allowance, so that a frame
// and the one decoded after it fit.
constexpr std::size_t MaxFrameBytesWithin(std::size_t budget)
{
    return AllowanceWithin(budget) / 2;
}

// "712.9": a count in millions, rounded up, so a size just over a limit never reads as
// the limit itself.
std::string Millions(unsigned long long count);

// "763.5 MiB", "1 GiB": rounded up as Millions is.
std::string Mebibytes(std::size_t bytes);
std::string Gibibytes(std::size_t bytes);

// TooLarge's detail for a picture over MaxPixels, or empty where it is within:
// "12000x9000 is 108 million pixels; at most 100 million".
std::string PixelsBeyondLimit(unsigned long long width, unsigned long long height);

}  // namespace pavscan
