// The top rows of a still image, read through the Windows Imaging Component. The size
// the file claims is checked before anything is decoded, and only the rows asked for are
// copied out, so a hostile file cannot make pavscan take the memory of a whole picture.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "input_failure.h"
#include "input_limits.h"

struct TopRows {
    int width;
    int rows;
    std::vector<std::uint8_t> pixels;  // 32-bit BGRx, top row first, no padding

    band::PixelRows View() const;
};

// Up to `rows` rows from the top (fewer when the picture has fewer), of the first frame.
// Throws pavscan::InputFailure.
TopRows ReadTopRows(const std::wstring &path, int rows);
