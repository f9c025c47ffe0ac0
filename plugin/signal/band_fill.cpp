/*
 * Fills a band rectangle from the left edge using a temporary solid brush, deleted after the fill.
 */
#include "signal/band_fill.h"

void FillBandRect(HDC dc, LONG right, LONG top, LONG bottom, COLORREF colour)
{
    const LOGBRUSH solid = {BS_SOLID, colour, 0};
    HBRUSH brush = CreateBrushIndirect(&solid);
    if (brush == nullptr)
        return;
    const RECT rect = {0, top, right, bottom};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}
