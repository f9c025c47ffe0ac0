/*
 * Reads the current display mode through DirectDraw into a plain struct that can be compared field
 * by field and printed.
 */
#include "display_mode.h"

bool operator==(const DisplayMode &left, const DisplayMode &right)
{
    return left.width == right.width && left.height == right.height && left.bitsPerPixel == right.bitsPerPixel &&
        left.refreshHz == right.refreshHz;
}

HRESULT ReadDisplayMode(IDirectDraw7 *directDraw, DisplayMode &mode)
{
    DDSURFACEDESC2 description = {};
    // DirectDraw checks dwSize before it fills the structure, so it must be set ahead of the call.
    description.dwSize = sizeof description;
    const HRESULT result = directDraw->GetDisplayMode(&description);
    if (result == DD_OK)
        mode = {description.dwWidth, description.dwHeight, description.ddpfPixelFormat.dwRGBBitCount,
                description.dwRefreshRate};
    return result;
}

std::string DescribeDisplayMode(const DisplayMode &mode)
{
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + ", " + std::to_string(mode.bitsPerPixel) +
        " bits, " + std::to_string(mode.refreshHz) + " Hz";
}
