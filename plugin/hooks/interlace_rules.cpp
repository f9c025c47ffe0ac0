#include "hooks/interlace_rules.h"

#include "PavLum_DD7.h"
#include "signal/window_signaller.h"

std::uint32_t SignalInterlaceStart(std::uint32_t interlaceOption)
{
    return ShowCodeInWindow(interlaceOption, InterlaceCode, SignalRows, HoldLongMs);
}

// The stop code that ends a slot on a surface also ends interlaced output, held longer.
std::uint32_t SignalInterlaceStop(std::uint32_t interlaceOption)
{
    return ShowCodeInWindow(interlaceOption, StopCode, SignalRows, HoldLongMs);
}

// Reversed interlacing is not offered.
std::uint32_t RefuseReversedInterlace()
{
    return ResultFailed;
}
