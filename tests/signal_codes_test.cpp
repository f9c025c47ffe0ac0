// The fixed signal as a display device must see it: each row's COLORREF.
#include <gtest/gtest.h>

#include "signal/signal_codes.h"
#include "band_reading.h"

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
    for (const band::PaletteEntry &colour : band::Palette)
        EXPECT_EQ(SignalRowColour(everyEntry, colour.index), ColorRefOf(colour)) << colour.name;
    EXPECT_EQ(Red, 0x000000FFu);
    EXPECT_EQ(ColorRefOf(band::Blue), 0x00FF0000u);
}

TEST(SignalCodes, BandAndHoldsHaveTheirFixedSizes)
{
    EXPECT_EQ(SignalRows, 16u);
    EXPECT_EQ(sizeof(SignalCode), 16 * sizeof(std::uint32_t));
    EXPECT_EQ(HoldLongMs, 1500u);
    EXPECT_EQ(HoldShortMs, 500u);
}

} // namespace
