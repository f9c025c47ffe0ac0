#include "picture_reader.h"

#include <algorithm>
#include <cstring>

#include "screen_grab.h"

namespace {

constexpr int BytesPerPixel = 4;

void CopyRows(const std::uint8_t *source, LONG pitch, int width, int rows, PixelCopy &copy)
{
    copy.width = width;
    copy.height = rows;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * BytesPerPixel;
    copy.bytes.resize(rowBytes * rows);
    for (int y = 0; y < rows; ++y)
        std::memcpy(copy.bytes.data() + rowBytes * y, source + static_cast<std::ptrdiff_t>(pitch) * y, rowBytes);
}

class SurfaceReader : public PictureReader {
public:
    explicit SurfaceReader(const SurfaceMemory &memory) : memory_(memory) {}

    bool Read(int rows, PixelCopy &copy) override
    {
        CopyRows(memory_.bits, memory_.pitch, memory_.width, std::min(rows, memory_.height), copy);
        return true;
    }

private:
    SurfaceMemory memory_;
};

class ScreenReader : public PictureReader {
public:
    ScreenReader() : grab_(GetSystemMetrics(SM_CYSCREEN)) {}

    bool Read(int rows, PixelCopy &copy) override
    {
        const int height = std::min(rows, grab_.Rows());
        if (!grab_.Capture(height))
            return false;
        CopyRows(grab_.Pixels(), grab_.Width() * BytesPerPixel, grab_.Width(), height, copy);
        return true;
    }

private:
    ScreenGrab grab_;
};

}  // namespace

std::unique_ptr<PictureReader> MakeSurfaceReader(const SurfaceMemory &memory)
{
    return std::make_unique<SurfaceReader>(memory);
}

std::unique_ptr<PictureReader> MakeScreenReader()
{
    return std::make_unique<ScreenReader>();
}
