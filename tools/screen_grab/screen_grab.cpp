#include "screen_grab.h"

#include <algorithm>

void RestBetweenScreenReads()
{
    Sleep(1);
}

ScreenGrab::ScreenGrab(int rows) : width_(GetSystemMetrics(SM_CXSCREEN)), rows_(rows)
{
    screen_ = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen_);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -rows_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<const std::uint8_t *>(bits);
    previous_ = SelectObject(memory_, bitmap_);
}

ScreenGrab::~ScreenGrab()
{
    // The bitmap must be deselected before it can be deleted; deleting it also frees the memory
    // behind pixels_.
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    ReleaseDC(nullptr, screen_);
}

bool ScreenGrab::Capture(int rows)
{
    if (pixels_ == nullptr || !BitBlt(memory_, 0, 0, width_, std::min(rows, rows_), screen_, 0, 0, SRCCOPY))
        return false;
    // GDI may batch the copy, so it is flushed before the pixels are read.
    GdiFlush();
    return true;
}
