// Pictures for the decoder to read: photo-like scenery, and band rows painted over it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "band_facts.h"

// Rows painted over a picture: `rows` from row `top` on, over the first `share` of the width.
struct PaintedBand {
    const char *name = "";
    std::vector<band::Rgb> rows;
    int top = 0;
    double share = 1;

    // The band's colour at (x, y) of a picture `width` wide; nothing where the picture shows.
    std::optional<band::Rgb> ColourAt(int x, int y, int width) const;
};

// 8-bit RGB, top row first, no padding.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<band::Rgb> pixels;

    RgbPicture() = default;
    RgbPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    band::Rgb &at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const band::Rgb &at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Photo-like: smooth colour over noise, nothing uniform; the same for the same size.
RgbPicture Scenery(int width, int height);

RgbPicture Painted(const PaintedBand &band, RgbPicture picture);
RgbPicture Painted(const PaintedBand &band, int width, int height);  // over Scenery
