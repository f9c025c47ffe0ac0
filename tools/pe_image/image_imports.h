// A loaded image's import table, walked with every RVA checked: which DLLs it imports
// from, and where the loader put the address of each function imported by name.
#pragma once

#include <string>
#include <vector>

#include "image_bytes.h"

namespace pe {

struct ImportedFunction {
    std::string name;  // empty for a function imported by ordinal
    DWORD slotRva;     // its entry in the import address table
};

struct ImportedDll {
    std::string name;                         // as the table spells it, e.g. "KERNEL32.dll"
    std::vector<ImportedFunction> functions;  // empty when the table keeps no lookup list for it
};

// False with the reason in one line when an RVA of the table reaches outside the image.
bool ReadImports(const LoadedImage &image, std::vector<ImportedDll> &dlls, std::string &error);

}  // namespace pe
