#include "import_patch.h"

#include <string>
#include <vector>

#include "image_imports.h"

namespace testsupport {
namespace {

// The entry the loader filled for `function` of `dll` in this program's import table.
IMAGE_THUNK_DATA *FindImportSlot(const char *dll, const char *function)
{
    pe::LoadedImage image;
    std::vector<pe::ImportedDll> imports;
    std::string unused;
    if (!pe::ReadLoadedImage(GetModuleHandleW(nullptr), image, unused) || !pe::ReadImports(image, imports, unused))
        return nullptr;
    for (const pe::ImportedDll &imported : imports) {
        if (_stricmp(imported.name.c_str(), dll) != 0)
            continue;
        for (const pe::ImportedFunction &entry : imported.functions)
            if (entry.name == function && image.bytes.Holds(entry.slotRva, 1, sizeof(IMAGE_THUNK_DATA)))
                return reinterpret_cast<IMAGE_THUNK_DATA *>(const_cast<BYTE *>(image.bytes.Base()) + entry.slotRva);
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
