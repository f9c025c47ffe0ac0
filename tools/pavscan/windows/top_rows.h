// The top rows of a still image, read through the Windows Imaging Component. The size
// the file claims is checked before anything is decoded, and only the rows asked for are
// copied out, so a hostile file cannot make pavscan take the memory of a whole picture.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "band_decoder.h"

// Larger pictures are refused before decoding.
constexpr std::uint64_t MaxPixels = 100'000'000;

struct TopRows {
    int width;
    int rows;
    std::vector<std::uint8_t> pixels;   // 32-bit BGRx, top row first, no padding

    band::PixelRows View() const;
};

// Why a file could not be read, worded for a one-line message: "cannot open: ...",
// "truncated: ...", "not a readable image: ..." or "too large: ...".
class ImageReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Up to `rows` rows from the top (fewer when the picture has fewer), of the first frame.
// Throws ImageReadError.
TopRows ReadTopRows(const std::wstring &path, int rows);
