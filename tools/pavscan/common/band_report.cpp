/*
 * Prints one reading from the general to the particular: the code and how its colours were
 * interpreted, then a line on its place or on why there is no code, then the table of rows. The
 * band line needs a code and the reason line needs its absence, so a report never holds both.
 */
#include "band_report.h"

#include "band_geometry_text.h"
#include "no_code_text.h"

namespace {

// stretchedTwice is tested first and so wins where limitedRange is set as well. Above 8 bits the
// numbers are dropped, since 0-255 and 16-235 are 8-bit ranges.
const char *LevelsName(const band::BandReading &reading)
{
    const bool deep = reading.depth > 8;
    if (reading.stretchedTwice)  // full-range RGB that a display took for video levels
        return deep ? "full-range levels stretched again from video levels"
                    : "full-range 0-255 levels stretched again from 16-235";
    if (reading.limitedRange)
        return deep ? "limited-range video levels" : "limited-range 16-235 levels";
    return deep ? "full-range levels" : "full-range 0-255 levels";
}

}  // namespace

void PrintBandReport(std::FILE *out, const band::BandReading &reading)
{
    const bool ycbcr = reading.model == band::ColourModel::YCbCr;
    std::fprintf(out, "code: %s (read as %s", band::CodeName(reading.code), LevelsName(reading));
    if (ycbcr)
        std::fprintf(out, ", Y'CbCr %s%s", band::MatrixName(reading.matrix),
                     reading.chromaPerRowPair ? ", chroma per row pair" : "");
    else if (reading.chromaPerRowPair)  // RGB read as converted from 4:2:0
        std::fprintf(out, ", RGB from Y'CbCr %s, chroma per row pair", band::MatrixName(reading.matrix));
    std::fprintf(out, ")\n");
    // Where the code was read: a reading that spells none was read nowhere in particular.
    if (reading.code != band::Code::None && !AtTheTopRows(reading.geometry))
        std::fprintf(out, "band: %s\n", UnseenAtTheTop(reading.geometry).c_str());
    if (reading.code == band::Code::None)
        std::fprintf(out, "reason: %s\n", NoCodeText(reading.why).c_str());
    // The heading lines up with the rows below: the 14 columns of the colour field equal three
    // %3d, the two spaces between them and the three after.
    std::fprintf(out, "row  %-14scolour  margin  uniform\n", ycbcr ? " Y'  Cb  Cr" : "measured");
    for (std::size_t row = 0; row < reading.rows.size(); ++row) {
        const band::RowReading &r = reading.rows[row];
        std::fprintf(out, "%3d  %3d %3d %3d   %-6s  %.2f    %s\n", static_cast<int>(row), r.measured[0], r.measured[1],
                     r.measured[2], r.colourName, r.margin, r.uniform ? "yes" : "no");
    }
}
