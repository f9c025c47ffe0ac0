/*
 * Builds test pictures in memory by writing band colours over a noisy gradient, pixel by pixel
 * wherever ColourAt gives a colour.
 */
#include "rgb_picture.h"

#include <cstdint>
#include <random>

std::optional<band::Rgb> PaintedBand::ColourAt(int x, int y, int width) const
{
    const int row = y - top;
    // The painted width is cut to a whole pixel: width 10 at share 0.75 paints columns 0 to 6.
    if (row < 0 || row >= static_cast<int>(rows.size()) || x >= static_cast<int>(width * share))
        return std::nullopt;
    return rows[static_cast<std::size_t>(row)];
}

RgbPicture Scenery(int width, int height)
{
    RgbPicture picture(width, height);
    std::minstd_rand noise(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A negative base wraps as unsigned yet stays right modulo 256: at x = 420 blue's base
            // is -10, and noise 5 gives 251.
            auto level = [&](int base) { return static_cast<std::uint8_t>((base + noise() % 80) % 256); };
            picture.at(x, y) = {level(x), level(y * 4), level(200 - x / 2)};
        }
    return picture;
}

RgbPicture Painted(const PaintedBand &band, RgbPicture picture)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (const std::optional<band::Rgb> colour = band.ColourAt(x, y, picture.width))
                picture.at(x, y) = *colour;
    return picture;
}

RgbPicture Painted(const PaintedBand &band, int width, int height)
{
    return Painted(band, Scenery(width, height));
}
