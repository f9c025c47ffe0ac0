// Reading an image file (BMP, PNG or any other format stb_image knows) into RGB pixels.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct RgbImage {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;   // three bytes a pixel, red first, top row first, no padding
};

// Why a file could not be read, worded for a one-line message.
class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ImageFileError for a file that is missing, truncated or not an image.
RgbImage ReadImageFile(const std::string &path);
