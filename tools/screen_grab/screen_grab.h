// The top rows of the primary screen, copied through GDI into 32-bit pixels in
// B, G, R, X order, top row first. Used on the thread that made it.
#pragma once

#include <windows.h>

#include <cstdint>

// Under Wine a screen read holds the X11 driver's display lock, which every window call
// of the process also needs, and the lock is not fair: a thread that reads again at once
// keeps the others out for seconds. Whoever reads the screen in a loop waits this long
// between reads, holding nothing. Yielding is not enough.
void RestBetweenScreenReads();

class ScreenGrab {
public:
    explicit ScreenGrab(int rows);  // rows the copy can hold, from the top of the screen
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab &) = delete;
    ScreenGrab &operator=(const ScreenGrab &) = delete;

    // Copies the top `rows` rows (at most Rows()); false when the screen could not be read.
    bool Capture(int rows);

    const std::uint8_t *Pixels() const { return pixels_; }  // Width() * 4 bytes a row
    int Width() const { return width_; }
    int Rows() const { return rows_; }

private:
    int width_, rows_;
    HDC screen_, memory_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    const std::uint8_t *pixels_ = nullptr;
};
