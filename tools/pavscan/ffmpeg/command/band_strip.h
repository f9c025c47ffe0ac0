// --strip: a picture of the band over time, one column per frame and each of the 16 rows
// 8 pixels tall, in the colour the row matched. Columns stop at a cap, so memory stays
// bounded however long the input runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "palette.h"

class BandStrip {
public:
    using Column = std::array<band::Rgb, band::BandRows>;

    explicit BandStrip(long maxColumns) : maxColumns_(maxColumns) {}

    void Add(const band::BandReading &reading);  // beyond the cap: left out

    // Through FFmpeg's PNG encoder. Throws std::runtime_error with the reason.
    void WritePng(const std::string &path) const;

private:
    long maxColumns_;
    std::vector<Column> columns_;
};
