// Copies of the top of a picture: from a surface's memory, or from the screen through
// GDI. Each reader is used on the thread that made it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// Pixels top row first, 4 bytes each in B, G, R, X order, rows packed.
struct PixelCopy {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// 32-bit pixels in B, G, R, X order that a surface draws into and pavhost owns.
struct SurfaceMemory {
    const std::uint8_t *bits = nullptr;
    LONG pitch = 0;
    int width = 0;
    int height = 0;
};

class PictureReader {
public:
    virtual ~PictureReader() = default;
    // Copies the top `rows` rows, or the whole picture when it has fewer; false when
    // the picture could not be read.
    virtual bool Read(int rows, PixelCopy &copy) = 0;
};

// Reads without locking: a lock of ours would make the hook's own Lock or GetDC fail.
std::unique_ptr<PictureReader> MakeSurfaceReader(const SurfaceMemory &memory);
// GetDC(nullptr) and BitBlt into a DIB section.
std::unique_ptr<PictureReader> MakeScreenReader();
// A width x height picture stretched across the whole screen, read back from the screen:
// each of its pixels is the screen pixel at that pixel's centre, scaled.
std::unique_ptr<PictureReader> MakeStretchedScreenReader(int width, int height);
