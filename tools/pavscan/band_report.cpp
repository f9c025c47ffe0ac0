/*
 * Prints a band reading as a line with the code and its level range, then a table with one line
 * per row, whose fixed widths keep it under the heading.
 */
#include "band_report.h"

void PrintBandReport(std::FILE *out, const band::BandReading &reading)
{
    std::fprintf(out, "code: %s (read as %s levels)\n", band::CodeName(reading.code),
                 reading.limitedRange ? "limited-range 16-235" : "full-range 0-255");
    std::fprintf(out, "row  measured      colour  margin  uniform\n");
    for (std::size_t row = 0; row < reading.rows.size(); ++row) {
        const band::RowReading &r = reading.rows[row];
        std::fprintf(out, "%3d  %3d %3d %3d   %-6s  %.2f    %s\n", static_cast<int>(row), r.measured.r, r.measured.g, r.measured.b,
                     r.colourName, r.margin, r.uniform ? "yes" : "no");
    }
}
