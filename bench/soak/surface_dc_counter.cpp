/*
 * A COM object begins with a pointer to its method table, so replacing that pointer redirects
 * calls on that one object. Start copies the table, swaps two entries and installs the copy; the
 * counting functions forward through the original table, which Stop puts back. The state is
 * global, so a second Start before Stop would overwrite the first surface's saved table.
 */
#include "soak/surface_dc_counter.h"

#include <vector>

#include "soak/surface_vtable_slots.h"

namespace {

using MethodTable = void *const *;
using GetDCMethod = HRESULT(STDMETHODCALLTYPE *)(IDirectDrawSurface7 *, HDC *);
using ReleaseDCMethod = HRESULT(STDMETHODCALLTYPE *)(IDirectDrawSurface7 *, HDC);

MethodTable originalTable = nullptr;
// The surface points into this storage while counting, so it must not be resized or destroyed
// until Stop has run.
std::vector<void *> countingTable;
DcCallCounts counts = {};

MethodTable &TableOf(IDirectDrawSurface7 *surface)
{
    return *reinterpret_cast<MethodTable *>(surface);
}

HRESULT STDMETHODCALLTYPE CountingGetDC(IDirectDrawSurface7 *surface, HDC *dc)
{
    const HRESULT result = reinterpret_cast<GetDCMethod>(originalTable[SurfaceGetDCSlot])(surface, dc);
    if (SUCCEEDED(result))
        ++counts.taken;
    return result;
}

HRESULT STDMETHODCALLTYPE CountingReleaseDC(IDirectDrawSurface7 *surface, HDC dc)
{
    const HRESULT result = reinterpret_cast<ReleaseDCMethod>(originalTable[SurfaceReleaseDCSlot])(surface, dc);
    if (SUCCEEDED(result))
        ++counts.givenBack;
    return result;
}

}  // namespace

void StartCountingSurfaceDCs(IDirectDrawSurface7 *surface)
{
    counts = {};
    originalTable = TableOf(surface);
    // All entries are copied, because calls to the other methods go through this table too.
    countingTable.assign(originalTable, originalTable + SurfaceMethodCount);
    countingTable[SurfaceGetDCSlot] = reinterpret_cast<void *>(&CountingGetDC);
    countingTable[SurfaceReleaseDCSlot] = reinterpret_cast<void *>(&CountingReleaseDC);
    TableOf(surface) = countingTable.data();
}

DcCallCounts StopCountingSurfaceDCs(IDirectDrawSurface7 *surface)
{
    TableOf(surface) = originalTable;
    return counts;
}
