// --strip: a picture of the band over time, one column per frame and each of the 16 rows
// 8 pixels tall, in the colour the row matched. Columns stop at a cap, so memory stays
// bounded however long the input runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "palette.h"

// Pixels a band row is tall in the strip.
constexpr int StripRowHeight = 8;

class BandStrip {
public:
    using Column = std::array<band::Rgb, band::BandRows>;

    explicit BandStrip(long maxColumns) : maxColumns_(maxColumns) {}

    // One frame's column: each row in the colour it matched, rows the picture lacks grey.
    static Column ColumnOf(const band::BandReading &reading);

    void Add(const band::BandReading &reading);  // beyond the cap: left out

    // Through FFmpeg's PNG encoder. Throws std::runtime_error with the reason.
    void WritePng(const std::string &path) const;

private:
    long maxColumns_;
    std::vector<Column> columns_;
};

// `columns` drawn as the strip draws them, as the bytes of a PNG file. Throws
// std::runtime_error with the reason.
std::string StripPng(const std::vector<BandStrip::Column> &columns);
