// The display mode as DirectDraw reports it, compared and named.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <string>

struct DisplayMode {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 0;
    DWORD refreshHz = 0;  // 0: the adapter's default
};

bool operator==(const DisplayMode &left, const DisplayMode &right);

// GetDisplayMode's HRESULT; `mode` is left as it was when it fails.
HRESULT ReadDisplayMode(IDirectDraw7 *directDraw, DisplayMode &mode);

// "1024x768, 32 bits, 60 Hz".
std::string DescribeDisplayMode(const DisplayMode &mode);
