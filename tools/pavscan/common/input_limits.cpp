/*
 * Words sizes for the refusal messages, in tenths of a unit and rounded up.
 */
#include "input_limits.h"

namespace pavscan {

namespace {

std::string InTenths(unsigned long long count, unsigned long long unit)
{
    // In two steps, so that no count overflows on the way.
    const unsigned long long tenths = count / unit * 10 + ((count % unit) * 10 + unit - 1) / unit;
    // A zero tenth is dropped. With a unit of a million, 100,000,000 gives 1000 tenths and reads
    // "100", while 100,000,001 gives 1001 and reads "100.1".
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

}  // namespace

std::string Millions(unsigned long long count)
{
    return InTenths(count, 1'000'000);
}

std::string Mebibytes(std::size_t bytes)
{
    return InTenths(bytes, 1 << 20) + " MiB";
}

std::string Gibibytes(std::size_t bytes)
{
    return InTenths(bytes, 1 << 30) + " GiB";
}

// An empty result means within the limit; exactly MaxPixels still passes.
std::string PixelsBeyondLimit(unsigned long long width, unsigned long long height)
{
    if (width * height <= MaxPixels)
        return "";
    return std::to_string(width) + "x" + std::to_string(height) + " is " + Millions(width * height) +
        " million pixels; at most " + Millions(MaxPixels) + " million";
}

}  // namespace pavscan
