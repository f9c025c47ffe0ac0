// Band rows as the tests paint them: a code's, a code with one row changed, plain stripes.
#pragma once

#include <vector>

#include "decoder/band_decoder.h"
#include "decoder/code_oracle.h"

inline std::vector<band::Rgb> CodeColours(band::Code code)
{
    std::vector<band::Rgb> rows;
    for (const oracle::Colour &row : oracle::CodeRows(code))
        rows.push_back(row.rgb);
    return rows;
}

// `rows` with row `row` in `colour`.
inline std::vector<band::Rgb> WithRow(std::vector<band::Rgb> rows, int row, band::Rgb colour)
{
    rows[row] = colour;
    return rows;
}

// 16 rows of `colour` and black in turn, `colour` first: the shape of every code.
inline std::vector<band::Rgb> Stripes(band::Rgb colour)
{
    std::vector<band::Rgb> rows;
    for (int row = 0; row < 16; ++row)
        rows.push_back(row % 2 == 0 ? colour : oracle::Black.rgb);
    return rows;
}
