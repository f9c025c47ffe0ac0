// Prints the band's facts as Markdown: the rows of each code, the palette, and the times
// and counts a display can rely on. docs/band.md shows this output.
#include "band_facts.h"

#include <cstdio>

namespace {

// Header, separator and body each loop over BandRows, because a Markdown table needs the same
// number of cells in its separator as in its header.
void PrintRows()
{
    std::printf("| Row |");
    for (int row = 0; row < band::BandRows; ++row)
        std::printf(" %d |", row);
    std::printf("\n|---|");
    for (int row = 0; row < band::BandRows; ++row)
        std::printf("---|");
    std::printf("\n");
    // One line per code, in the order of AllCodes.
    for (band::Code code : band::AllCodes) {
        std::printf("| %s |", band::CodeName(code));
        // Indexed by row below, so it must hold at least BandRows entries.
        const auto rows = band::CodePaletteRows(code);
        for (int row = 0; row < band::BandRows; ++row) {
            // Set on both sides of the name, the asterisks make the distinguishing row's cell
            // bold; elsewhere both are empty strings.
            const char *emphasis = row == band::DistinguishingRow ? "**" : "";
            std::printf(" %s%s%s |", emphasis, rows[row].name, emphasis);
        }
        std::printf("\n");
    }
}

void PrintPalette()
{
    std::printf("| Index | Colour | R, G, B |\n|---|---|---|\n");
    // The index printed is the entry's own, not its position in the loop.
    for (const band::PaletteEntry &entry : band::Palette)
        std::printf("| %d | %s | %d, %d, %d |\n", entry.index, entry.name, entry.rgb.r, entry.rgb.g, entry.rgb.b);
}

void PrintTimesAndCounts()
{
    std::printf("| Fact | Value |\n|---|---|\n");
    std::printf("| rows in the band, one pixel each, from the top | %d |\n", band::BandRows);
    std::printf("| the row that tells the codes apart | %d |\n", band::DistinguishingRow);
    // %u reads an unsigned int from the variable arguments, which are not converted to fit the
    // format, hence the casts.
    std::printf("| long hold | %u ms |\n", static_cast<unsigned>(band::LongHoldMs));
    std::printf("| short hold | %u ms |\n", static_cast<unsigned>(band::ShortHoldMs));
    std::printf("| the overlay window's fallback, after its hold was due | %u ms |\n",
                static_cast<unsigned>(band::OverlayGraceMs));
    std::printf("| the host's slots | %u |\n", static_cast<unsigned>(band::SlotCount));
}

}  // namespace

int main()
{
    PrintRows();
    // The blank line ends the table; without it Markdown would take the next header as one more
    // row.
    std::printf("\n");
    PrintPalette();
    std::printf("\n");
    PrintTimesAndCounts();
    return 0;
}
