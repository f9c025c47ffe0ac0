// Whether two readings of one picture agree in every field, margins to the last bit.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "band_decoder.h"

// Checks the code, the geometry and then the rows with separate expectations, so one call can
// report several differences, each labelled with `name`; model, depth and chromaPerRowPair are
// left to the caller.
inline void ExpectSameReading(const band::BandReading &a, const band::BandReading &b, const std::string &name)
{
    EXPECT_EQ(a.code, b.code) << name;
    EXPECT_EQ(a.limitedRange, b.limitedRange) << name;
    EXPECT_EQ(a.matrix, b.matrix) << name;
    EXPECT_EQ(a.geometry.top, b.geometry.top) << name;
    // Compared with no tolerance, so a pitch that differs only by rounding fails.
    EXPECT_EQ(a.geometry.pitch, b.geometry.pitch) << name;
    EXPECT_EQ(a.geometry.left, b.geometry.left) << name;
    EXPECT_EQ(a.geometry.right, b.geometry.right) << name;
    EXPECT_EQ(a.geometry.screen.pitch, b.geometry.screen.pitch) << name;
    EXPECT_EQ(a.geometry.screen.host, b.geometry.screen.host) << name;
    EXPECT_EQ(a.geometry.screen.firstRows, b.geometry.screen.firstRows) << name;
    // Fatal, since the loop indexes b.rows by a's count: 16 rows against 8 would read past the
    // end. It leaves only this function; the calling test runs on.
    ASSERT_EQ(a.rows.size(), b.rows.size()) << name;
    for (std::size_t row = 0; row < a.rows.size(); ++row) {
        EXPECT_EQ(a.rows[row].measured, b.rows[row].measured) << name << ", row " << row;
        EXPECT_EQ(a.rows[row].paletteIndex, b.rows[row].paletteIndex) << name << ", row " << row;
        EXPECT_EQ(a.rows[row].margin, b.rows[row].margin) << name << ", row " << row;
    }
}
