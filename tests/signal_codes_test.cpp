// The fixed signal as a display device must see it: each row's COLORREF.
#include <gtest/gtest.h>

#include "signal/signal_codes.h"
#include "support/band_reading.h"

using namespace testsupport;

namespace {

TEST(SignalCodes, EveryRowOfEveryCodeHasItsColour)
{
    const struct {
        const SignalCode &code;
        ShownCode name;
    } codes[] = {{StartCode, ShownCode::Start}, {InterlaceCode, ShownCode::Interlace}, {StopCode, ShownCode::Stop}};
    for (const auto &c : codes)
        for (DWORD row = 0; row < SignalRows; ++row)
            EXPECT_EQ(SignalRowColour(c.code, row), ExpectedRows(c.name)[row])
                << ShownCodeName(c.name) << " row " << row;
}

TEST(SignalCodes, PaletteEntriesReachTheHostAsCOLORREFWithRedInTheLowByte)
{
    const SignalCode everyEntry = {0, 1, 2, 3, 4, 5, 6};
    const COLORREF expected[] = {0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FFFFFF, 0x00FF0000, 0x00FFFF00};
    for (DWORD index = 0; index < 7; ++index)
        EXPECT_EQ(SignalRowColour(everyEntry, index), expected[index]) << "palette entry " << index;
}

TEST(SignalCodes, BandAndHoldsHaveTheirFixedSizes)
{
    EXPECT_EQ(SignalRows, 16u);
    EXPECT_EQ(sizeof(SignalCode), 16 * sizeof(std::uint32_t));
    EXPECT_EQ(HoldLongMs, 1500u);
    EXPECT_EQ(HoldShortMs, 500u);
}

} // namespace
