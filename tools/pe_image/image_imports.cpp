/*
 * Lists the DLLs an image imports from, with the functions of each. ReadImports walks the
 * descriptors, and for each one with a lookup list ReadFunctions walks its thunks through
 * ReadThunk, which hides the difference in width between PE32 and PE32+. Neither list has a count:
 * each ends at a zero field, or fails once the next entry would leave the image.
 */
#include "image_imports.h"

namespace pe {

namespace {

// An entry of a lookup list: a 32-bit field in PE32, a 64-bit one in PE32+, with the
// top bit set for an import by ordinal.
struct Thunk {
    std::uint64_t value;
    bool byOrdinal;
};

bool ReadThunk(const LoadedImage &image, DWORD listRva, DWORD index, Thunk &thunk)
{
    const ImageBytes &bytes = image.bytes;
    if (image.headers.pe32Plus) {
        // The index is widened before 1 is added, so the largest DWORD cannot wrap to a count of 0
        // and pass.
        if (!bytes.Holds(listRva, std::uint64_t{index} + 1, sizeof(std::uint64_t)))
            return false;
        thunk.value = bytes.Item<std::uint64_t>(listRva, index);
        thunk.byOrdinal = (thunk.value >> 63) != 0;
    } else {
        if (!bytes.Holds(listRva, std::uint64_t{index} + 1, sizeof(std::uint32_t)))
            return false;
        thunk.value = bytes.Item<std::uint32_t>(listRva, index);
        // The 32-bit value is zero-extended, so its flag stays at bit 31: 0x80000010 is an import
        // by ordinal.
        thunk.byOrdinal = (thunk.value >> 31) != 0;
    }
    return true;
}

// The functions of one descriptor, from its lookup list (the address table the loader overwrote
// no longer names them).
bool ReadFunctions(const LoadedImage &image, const IMAGE_IMPORT_DESCRIPTOR &descriptor, ImportedDll &dll,
                   std::string &error)
{
    const DWORD thunkSize = image.headers.pe32Plus ? 8 : 4;
    Thunk thunk;
    for (DWORD i = 0;; ++i) {
        if (!ReadThunk(image, descriptor.OriginalFirstThunk, i, thunk)) {
            error = "its import lookup list of " + dll.name + " (RVA " + HexRva(descriptor.OriginalFirstThunk) + ")" +
                LiesOutside(image.headers);
            return false;
        }
        if (thunk.value == 0)
            return true;
        // The lookup list and the address table run in parallel: with FirstThunk 0x3000 in PE32+,
        // entry 2 has its slot at 0x3010.
        ImportedFunction function = {"", descriptor.FirstThunk + i * thunkSize};
        // IMAGE_IMPORT_BY_NAME: a 16-bit hint, then the name.
        if (!thunk.byOrdinal && !image.bytes.String(thunk.value + sizeof(WORD), function.name)) {
            error = "its import " + std::to_string(i + 1) + " of " + dll.name + " (RVA " + HexRva(thunk.value) + ")" +
                LiesOutside(image.headers);
            return false;
        }
        dll.functions.push_back(function);
    }
}

}  // namespace

bool ReadImports(const LoadedImage &image, std::vector<ImportedDll> &dlls, std::string &error)
{
    dlls.clear();
    const IMAGE_DATA_DIRECTORY *entry = image.headers.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    // An image without imports is a success with an empty list.
    if (entry == nullptr || entry->VirtualAddress == 0)
        return true;
    for (DWORD i = 0;; ++i) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        // The sum is made in 64 bits so that it cannot wrap back into the image.
        const std::uint64_t rva = entry->VirtualAddress + std::uint64_t{i} * sizeof descriptor;
        if (!image.bytes.Copy(rva, descriptor)) {
            error = "its import descriptor " + std::to_string(i + 1) + " (RVA " + HexRva(rva) + ")" +
                LiesOutside(image.headers);
            return false;
        }
        if (descriptor.Name == 0)
            return true;
        ImportedDll dll;
        if (!image.bytes.String(descriptor.Name, dll.name)) {
            error = "its import descriptor " + std::to_string(i + 1) + "'s DLL name (RVA " + HexRva(descriptor.Name) +
                ")" + LiesOutside(image.headers);
            return false;
        }
        // Without a lookup list the DLL is still recorded, with no functions.
        if (descriptor.OriginalFirstThunk != 0 && !ReadFunctions(image, descriptor, dll, error))
            return false;
        dlls.push_back(dll);
    }
}

}  // namespace pe
