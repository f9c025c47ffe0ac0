/*
 * Copies the top rows of a picture into a packed PixelCopy from one of three sources: a surface's
 * memory, the screen pixel for pixel, or a stretched picture sampled back from the screen. Both
 * screen readers go through CaptureInTurn, which holds the ScreenTurns lock for the capture alone,
 * and copy the pixels out of the grab afterwards. The surface reader takes no lock.
 */
#include "picture_reader.h"

#include <algorithm>
#include <cstring>

#include "screen_grab.h"
#include "screen_turns.h"

namespace {

constexpr int BytesPerPixel = 4;

// The rest comes after the turn is given back, so the presenter is not kept waiting either.
bool CaptureInTurn(ScreenGrab &grab, int rows)
{
    bool captured;
    {
        std::lock_guard<std::mutex> turn(ScreenTurns());
        captured = grab.Capture(rows);
    }
    RestBetweenScreenReads();
    return captured;
}

// Steps through the source by `pitch` and through the copy by `rowBytes`, which drops any padding
// between rows. The callers cap `rows` at what the source holds.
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
        if (!CaptureInTurn(grab_, height))
            return false;
        CopyRows(grab_.Pixels(), grab_.Width() * BytesPerPixel, grab_.Width(), height, copy);
        return true;
    }

private:
    ScreenGrab grab_;
};

// Where the centre of pixel `index` of `count` lies among `screenCount` screen pixels.
int ScaledCentre(int index, int count, int screenCount)
{
    // Doubling both sides keeps the half pixel in whole numbers: index 0 of 640 on 1920 pixels
    // gives 1 * 1920 / 1280 = 1, and index 639 gives 1918. An index below `count` stays below
    // `screenCount`.
    return static_cast<int>((2LL * index + 1) * screenCount / (2LL * count));
}

class StretchedScreenReader : public PictureReader {
public:
    StretchedScreenReader(int width, int height) : width_(width), height_(height), grab_(GetSystemMetrics(SM_CYSCREEN))
    {
        // Worked out once, since the same columns serve each row of each read.
        for (int x = 0; x < width; ++x)
            columns_.push_back(ScaledCentre(x, width, grab_.Width()));
    }

    bool Read(int rows, PixelCopy &copy) override
    {
        const int height = std::min(rows, height_);
        // Without a row there is no last centre to scale for the capture below.
        if (height <= 0)
            return false;
        // Captures no further down than the last row needed: for 30 rows of a 360-row picture on
        // 1080 screen rows, the centre of row 29 is 88, so 89 rows.
        if (!CaptureInTurn(grab_, ScaledCentre(height - 1, height_, grab_.Rows()) + 1))
            return false;
        copy.width = width_;
        copy.height = height;
        copy.bytes.resize(static_cast<std::size_t>(width_) * BytesPerPixel * height);
        std::uint8_t *target = copy.bytes.data();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t *row = grab_.Pixels() +
                static_cast<std::ptrdiff_t>(grab_.Width()) * BytesPerPixel * ScaledCentre(y, height_, grab_.Rows());
            for (const int column : columns_) {
                std::memcpy(target, row + static_cast<std::ptrdiff_t>(column) * BytesPerPixel, BytesPerPixel);
                target += BytesPerPixel;
            }
        }
        return true;
    }

private:
    int width_, height_;
    ScreenGrab grab_;
    std::vector<int> columns_;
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

std::unique_ptr<PictureReader> MakeStretchedScreenReader(int width, int height)
{
    return std::make_unique<StretchedScreenReader>(width, height);
}
