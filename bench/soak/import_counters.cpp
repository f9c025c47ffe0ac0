/*
 * Two import patches route the program's brush creations and GDI deletions through functions that
 * forward to the original and count only successes. The counters are zeroed before the patches go
 * in, and both patches must be active or neither is kept.
 */
#include "soak/import_counters.h"

#include <memory>
#include <windows.h>

#include "import_patch.h"

namespace {

using CreateBrushIndirectFunction = HBRUSH(WINAPI *)(const LOGBRUSH *);
using DeleteObjectFunction = BOOL(WINAPI *)(HGDIOBJ);

std::unique_ptr<testsupport::ImportPatch> createBrushPatch, deleteObjectPatch;
BrushCallCounts counts = {};

HBRUSH WINAPI CountingCreateBrushIndirect(const LOGBRUSH *brush)
{
    HBRUSH created = createBrushPatch->Original<CreateBrushIndirectFunction>()(brush);
    if (created != nullptr)
        ++counts.brushesCreated;
    return created;
}

BOOL WINAPI CountingDeleteObject(HGDIOBJ object)
{
    // Deletions of pens, bitmaps and other GDI objects count too, so created and deleted match
    // only if nothing but brushes is deleted meanwhile.
    const BOOL deleted = deleteObjectPatch->Original<DeleteObjectFunction>()(object);
    if (deleted)
        ++counts.objectsDeleted;
    return deleted;
}

}  // namespace

bool StartCountingBrushCalls()
{
    counts = {};
    createBrushPatch =
        std::make_unique<testsupport::ImportPatch>("gdi32.dll", "CreateBrushIndirect", &CountingCreateBrushIndirect);
    deleteObjectPatch = std::make_unique<testsupport::ImportPatch>("gdi32.dll", "DeleteObject", &CountingDeleteObject);
    if (createBrushPatch->Active() && deleteObjectPatch->Active())
        return true;
    // One patch may have taken while the other did not, so both are dropped.
    deleteObjectPatch.reset();
    createBrushPatch.reset();
    return false;
}

BrushCallCounts StopCountingBrushCalls()
{
    deleteObjectPatch.reset();
    createBrushPatch.reset();
    return counts;
}
