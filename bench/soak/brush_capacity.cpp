/*
 * Holds every brush until the count ends, because deleting each one before creating the next would
 * free its slot and reach no limit.
 */
#include "soak/brush_capacity.h"

#include <vector>
#include <windows.h>

std::size_t CountCreatableBrushes(std::size_t cap)
{
    std::vector<HBRUSH> held;
    held.reserve(cap);
    const LOGBRUSH solid = {BS_SOLID, RGB(12, 34, 56), 0};
    while (held.size() < cap) {
        HBRUSH brush = CreateBrushIndirect(&solid);
        if (brush == nullptr)
            break;
        held.push_back(brush);
    }
    for (HBRUSH brush : held)
        DeleteObject(brush);
    return held.size();
}
