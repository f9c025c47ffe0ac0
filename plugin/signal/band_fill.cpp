/*
 * Paints one rectangle through a brush that lives only for that call.
 */
#include "signal/band_fill.h"

bool FillBandRect(HDC dc, LONG right, LONG top, LONG bottom, COLORREF colour)
{
    const LOGBRUSH solid = {BS_SOLID, colour, 0};
    HBRUSH brush = CreateBrushIndirect(&solid);
    if (brush == nullptr)
        return false;
    const RECT rect = {0, top, right, bottom};
    const bool filled = FillRect(dc, &rect, brush) != 0;
    // Freed even when FillRect failed, so no handle leaks.
    DeleteObject(brush);
    return filled;
}
