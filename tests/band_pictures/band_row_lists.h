// Band rows as the tests paint them: a code's, a code with one row changed, plain stripes.
#pragma once

#include <vector>

#include "band_facts.h"
#include "rgb_picture.h"

inline std::vector<band::Rgb> CodeColours(band::Code code)
{
    std::vector<band::Rgb> rows;
    for (const band::PaletteEntry &row : band::CodePaletteRows(code))
        rows.push_back(row.rgb);
    return rows;
}

// `rows` with row `row` in `colour`.
inline std::vector<band::Rgb> WithRow(std::vector<band::Rgb> rows, int row, band::Rgb colour)
{
    rows[row] = colour;
    return rows;
}

// The band's rows in `colour` and black in turn, `colour` first: the shape of every code.
inline std::vector<band::Rgb> Stripes(band::Rgb colour)
{
    std::vector<band::Rgb> rows;
    for (int row = 0; row < band::BandRows; ++row)
        rows.push_back(row % 2 == 0 ? colour : band::Black.rgb);
    return rows;
}

// Every kind of band painted where a reader must see no code, each made from `held`'s rows
// where it changes a code.
inline std::vector<PaintedBand> WrongBands(band::Code held)
{
    const std::vector<band::Rgb> code = CodeColours(held);
    return {
        {"ordinary picture", {}},
        {"row 14 blue", WithRow(code, 14, band::Blue.rgb)},
        {"row 8 cyan", WithRow(code, 8, band::Cyan.rgb)},
        {"row 10 white", WithRow(code, 10, band::White.rgb)},
        {"row 1 red", WithRow(code, 1, band::Red.rgb)},
        {"row 3 red", WithRow(code, 3, band::Red.rgb)},
        {"row 13 yellow", WithRow(code, 13, band::Yellow.rgb)},
        {"row 15 yellow", WithRow(code, 15, band::Yellow.rgb)},
        {"row 8 half way to yellow", WithRow(code, 8, {127, 255, 0})},
        {"row 12 half way to white", WithRow(code, 12, {255, 255, 127})},
        {"row 6 dark red", WithRow(code, 6, {128, 0, 0})},
        {"shifted down one row", code, 1},
        {"only the first 8 rows", std::vector<band::Rgb>(code.begin(), code.begin() + 8)},
        {"rows over three quarters of the width", code, 0, 0.75},
        {"red and black stripes", Stripes(band::Red.rgb)},
        {"yellow and black stripes", Stripes(band::Yellow.rgb)},
        {"white and black stripes", Stripes(band::White.rgb)},
    };
}
