// The signal band as a display device must see it, and the times and counts a host can
// rely on: written once, apart from the plug-in's own tables, for everything around it.
// The decoder reads bands with it, the tools and tests hold the plug-in to it, and one
// test holds the plug-in's tables to it, so a slip in either shows.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

namespace band {

enum class Code { None, Start, Interlace, Stop };

struct Rgb {
    std::uint8_t r, g, b;
};

// The band: this many one-pixel rows at the top of the picture.
inline constexpr int BandRows = 16;

struct PaletteEntry {
    Rgb rgb;
    int index;  // in the palette
    const char *name;
};

inline constexpr PaletteEntry Black{{0, 0, 0}, 0, "black"}, Red{{255, 0, 0}, 1, "red"}, Green{{0, 255, 0}, 2, "green"},
    Yellow{{255, 255, 0}, 3, "yellow"}, White{{255, 255, 255}, 4, "white"}, Blue{{0, 0, 255}, 5, "blue"},
    Cyan{{0, 255, 255}, 6, "cyan"};

// The palette in index order.
inline constexpr PaletteEntry Palette[] = {Black, Red, Green, Yellow, White, Blue, Cyan};
inline constexpr int PaletteSize = static_cast<int>(std::size(Palette));

inline constexpr Code AllCodes[] = {Code::Start, Code::Interlace, Code::Stop};

// "start", "interlace", "stop", "none".
constexpr const char *CodeName(Code code)
{
    return code == Code::Start ? "start" : code == Code::Interlace ? "interlace" : code == Code::Stop ? "stop" : "none";
}

// The row that alone tells the codes apart; every other row is alike in all three.
inline constexpr int DistinguishingRow = 14;

// The colours of the rows of `code`, top row first; `code` is not None.
constexpr std::array<PaletteEntry, BandRows> CodePaletteRows(Code code)
{
    std::array<PaletteEntry, BandRows> rows = {Red,   Black, Red,    Black, Red,    Black, Red,   Black,
                                               Green, Black, Yellow, Black, Yellow, Black, Black, Black};
    rows[DistinguishingRow] = code == Code::Start ? Green : code == Code::Interlace ? Red : Black;
    return rows;
}

// How long a code stays up: start and interlace hold long; stop holds short on the
// host's surface (a pause, a slot's end) and long in the overlay window.
inline constexpr std::uint32_t LongHoldMs = 1500;
inline constexpr std::uint32_t ShortHoldMs = 500;

// The overlay window ends its hold by a timer; should the timer not come, by a fallback
// deadline this long after the hold was due.
inline constexpr std::uint32_t OverlayGraceMs = 250;

// The host's playback slots.
inline constexpr std::uint32_t SlotCount = 4;

}  // namespace band
