#include "import_patch.h"

#include <cstring>

namespace testsupport {
namespace {

// The entry the loader filled for `function` of `dll` in this program's import table.
IMAGE_THUNK_DATA *FindImportSlot(const char *dll, const char *function)
{
    auto *const base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto *module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char *>(base + module->Name), dll) != 0 || module->OriginalFirstThunk == 0)
            continue;
        auto *name = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + module->OriginalFirstThunk);
        auto *slot = reinterpret_cast<IMAGE_THUNK_DATA *>(base + module->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0)
                return slot;
        }
    }
    return nullptr;
}

bool WriteSlot(IMAGE_THUNK_DATA *slot, ULONG_PTR function)
{
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    slot->u1.Function = function;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

}  // namespace

ImportPatch::ImportPatch(const char *dll, const char *function, ULONG_PTR replacement)
{
    IMAGE_THUNK_DATA *slot = FindImportSlot(dll, function);
    if (slot == nullptr)
        return;
    // The original is kept before any call can reach the replacement.
    original_ = slot->u1.Function;
    if (WriteSlot(slot, replacement))
        slot_ = slot;
}

ImportPatch::~ImportPatch()
{
    if (slot_ != nullptr)
        WriteSlot(slot_, original_);
}

}  // namespace testsupport
