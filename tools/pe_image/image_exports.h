// A loaded image's export table, walked with every RVA checked: GetProcAddress alone
// cannot tell two ordinals apart that share one function, nor say what a damaged table lies about.
#pragma once

#include <string>
#include <vector>

#include "image_bytes.h"

namespace pe {

struct NamedExport {
    std::string name;
    WORD ordinal;  // the address array's index plus the table's base
};

struct ExportTable {
    std::string moduleName;  // the name the table gives its own module
    DWORD ordinalBase = 0;
    std::vector<DWORD> addresses;    // the address array: the RVA of ordinal base + i; 0 for none
    std::vector<NamedExport> named;  // in the name pointer array's order
};

// False with the reason in one line when the table is missing or any of its RVAs, counts
// or indices reaches outside the image: "its export name pointer array (RVA 0x..., 16
// entries) lies outside its image (SizeOfImage 0x...)".
bool ReadExports(const LoadedImage &image, ExportTable &table, std::string &error);

}  // namespace pe
