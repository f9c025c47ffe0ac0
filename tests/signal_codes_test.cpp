// The plug-in's own tables held to the band's facts: each row's COLORREF of every code,
// the palette as the host receives it, the band's size, the holds, the overlay's grace and
// the host's slots.
#include <gtest/gtest.h>

#include "PavLum_DD7.h"
#include "signal/signal_codes.h"
#include "signal/window_signaller.h"
#include "band_facts.h"
#include "band_reading.h"

using namespace testsupport;

namespace {

TEST(SignalCodes, EveryRowOfEveryCodeHasItsColour)
{
    const struct {
        const SignalCode &code;
        band::Code name;
    } codes[] = {{StartCode, band::Code::Start}, {InterlaceCode, band::Code::Interlace}, {StopCode, band::Code::Stop}};
    for (const auto &c : codes)
        for (DWORD row = 0; row < SignalRows; ++row)
            EXPECT_EQ(SignalRowColour(c.code, row), ColorRefOf(band::CodePaletteRows(c.name)[row]))
                << band::CodeName(c.name) << " row " << row;
}

TEST(SignalCodes, PaletteEntriesReachTheHostAsCOLORREFWithRedInTheLowByte)
{
    SignalCode everyEntry = {};
    for (const band::PaletteEntry &colour : band::Palette)
        everyEntry[colour.index] = static_cast<std::uint32_t>(colour.index);
    for (const band::PaletteEntry &colour : band::Palette)
        EXPECT_EQ(SignalRowColour(everyEntry, colour.index), ColorRefOf(colour)) << colour.name;
    EXPECT_EQ(Red, 0x000000FFu);
    EXPECT_EQ(ColorRefOf(band::Blue), 0x00FF0000u);
}

TEST(SignalCodes, BandHoldsGraceAndSlotsAreTheBandsOwn)
{
    EXPECT_EQ(SignalRows, static_cast<std::uint32_t>(band::BandRows));
    EXPECT_EQ(sizeof(SignalCode), band::BandRows * sizeof(std::uint32_t));
    EXPECT_EQ(HoldLongMs, band::LongHoldMs);
    EXPECT_EQ(HoldShortMs, band::ShortHoldMs);
    EXPECT_EQ(OverlayGraceMs, band::OverlayGraceMs);
    EXPECT_EQ(static_cast<std::uint32_t>(PavSlotCount), band::SlotCount);
}

}  // namespace
