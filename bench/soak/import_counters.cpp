#include "soak/import_counters.h"

#include <cstring>
#include <windows.h>

namespace {

using CreateBrushIndirectFunction = HBRUSH(WINAPI *)(const LOGBRUSH *);
using DeleteObjectFunction = BOOL(WINAPI *)(HGDIOBJ);

IMAGE_THUNK_DATA32 *createBrushSlot = nullptr;
IMAGE_THUNK_DATA32 *deleteObjectSlot = nullptr;
CreateBrushIndirectFunction originalCreateBrushIndirect = nullptr;
DeleteObjectFunction originalDeleteObject = nullptr;
BrushCallCounts counts = {};

HBRUSH WINAPI CountingCreateBrushIndirect(const LOGBRUSH *brush)
{
    HBRUSH created = originalCreateBrushIndirect(brush);
    if (created != nullptr)
        ++counts.brushesCreated;
    return created;
}

BOOL WINAPI CountingDeleteObject(HGDIOBJ object)
{
    const BOOL deleted = originalDeleteObject(object);
    if (deleted)
        ++counts.objectsDeleted;
    return deleted;
}

// The slot the loader filled for `function` of `dll` in this program's import table.
IMAGE_THUNK_DATA32 *FindImportSlot(const char *dll, const char *function)
{
    auto *const base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto *module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char *>(base + module->Name), dll) != 0 || module->OriginalFirstThunk == 0)
            continue;
        auto *name = reinterpret_cast<const IMAGE_THUNK_DATA32 *>(base + module->OriginalFirstThunk);
        auto *slot = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + module->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL32(name->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0)
                return slot;
        }
    }
    return nullptr;
}

// False when the slot's page could not be made writable.
bool WriteSlot(IMAGE_THUNK_DATA32 *slot, DWORD function)
{
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    slot->u1.Function = function;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

} // namespace

bool StartCountingBrushCalls()
{
    createBrushSlot = FindImportSlot("gdi32.dll", "CreateBrushIndirect");
    deleteObjectSlot = FindImportSlot("gdi32.dll", "DeleteObject");
    if (createBrushSlot == nullptr || deleteObjectSlot == nullptr)
        return false;
    counts = {};
    // The originals are in place before any call can reach a counter.
    originalCreateBrushIndirect = reinterpret_cast<CreateBrushIndirectFunction>(createBrushSlot->u1.Function);
    originalDeleteObject = reinterpret_cast<DeleteObjectFunction>(deleteObjectSlot->u1.Function);
    if (!WriteSlot(createBrushSlot, reinterpret_cast<DWORD>(&CountingCreateBrushIndirect)))
        return false;
    if (!WriteSlot(deleteObjectSlot, reinterpret_cast<DWORD>(&CountingDeleteObject))) {
        WriteSlot(createBrushSlot, reinterpret_cast<DWORD>(originalCreateBrushIndirect));
        return false;
    }
    return true;
}

BrushCallCounts StopCountingBrushCalls()
{
    WriteSlot(createBrushSlot, reinterpret_cast<DWORD>(originalCreateBrushIndirect));
    WriteSlot(deleteObjectSlot, reinterpret_cast<DWORD>(originalDeleteObject));
    return counts;
}
