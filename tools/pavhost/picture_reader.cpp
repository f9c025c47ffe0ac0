#include "picture_reader.h"

#include <algorithm>
#include <cstring>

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
    ScreenReader() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN))
    {
        screen_ = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen_);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;   // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<const std::uint8_t *>(bits);
        previous_ = SelectObject(memory_, bitmap_);
    }

    ~ScreenReader() override
    {
        SelectObject(memory_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }

    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    bool Read(int rows, PixelCopy &copy) override
    {
        const int height = std::min(rows, height_);
        if (pixels_ == nullptr || !BitBlt(memory_, 0, 0, width_, height, screen_, 0, 0, SRCCOPY))
            return false;
        GdiFlush();
        CopyRows(pixels_, width_ * BytesPerPixel, width_, height, copy);
        return true;
    }

private:
    int width_, height_;
    HDC screen_, memory_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    const std::uint8_t *pixels_ = nullptr;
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
