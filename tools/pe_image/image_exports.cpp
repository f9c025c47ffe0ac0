/*
 * Turns a loaded image's export directory into an ExportTable. ReadExports first has ReadDirectory
 * check the directory, its three arrays and the module name, then copies the address array and
 * resolves the names one at a time through ReadNamedExport. The order matters: Item does no
 * checking of its own, so the array reads in the later steps rest on the ranges ReadDirectory has
 * already accepted. Each helper puts its own reason in error, and the first failure ends the walk.
 */
#include "image_exports.h"

#include "escaped_text.h"

namespace pe {

namespace {

std::string ArrayText(const char *what, DWORD rva, DWORD count)
{
    return std::string("its export ") + what + " (RVA " + HexRva(rva) + ", " + std::to_string(count) +
        (count == 1 ? " entry)" : " entries)");
}

// The directory itself, checked to lie inside the image with its three arrays and its module name.
bool ReadDirectory(const LoadedImage &image, IMAGE_EXPORT_DIRECTORY &directory, std::string &moduleName,
                   std::string &error)
{
    const ImageBytes &bytes = image.bytes;
    const std::string outside = LiesOutside(image.headers);
    const IMAGE_DATA_DIRECTORY *entry = image.headers.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (entry == nullptr || (entry->VirtualAddress == 0 && entry->Size == 0)) {
        error = "it has no export directory";
        return false;
    }
    const std::string directoryText =
        "its export directory (RVA " + HexRva(entry->VirtualAddress) + ", " + std::to_string(entry->Size) + " bytes)";
    // The whole directory counts as one item of Size bytes. A Size of 0 passes here if the RVA is
    // inside, and is refused by the length test that follows.
    if (!bytes.Holds(entry->VirtualAddress, 1, entry->Size)) {
        error = directoryText + outside;
        return false;
    }
    if (entry->Size < sizeof directory || !bytes.Copy(entry->VirtualAddress, directory)) {
        error = directoryText + " is shorter than an export directory (" + std::to_string(sizeof directory) + " bytes)";
        return false;
    }
    const DWORD functionCount = directory.NumberOfFunctions, nameCount = directory.NumberOfNames;
    // These checks cover every later Item call: index i is read only while i is below the count
    // tested here. An array with a count of 0 passes as long as its RVA is not past the image's
    // end.
    if (!bytes.Holds(directory.AddressOfFunctions, functionCount, sizeof(DWORD)))
        error = ArrayText("address array", directory.AddressOfFunctions, functionCount) + outside;
    else if (!bytes.Holds(directory.AddressOfNames, nameCount, sizeof(DWORD)))
        error = ArrayText("name pointer array", directory.AddressOfNames, nameCount) + outside;
    else if (!bytes.Holds(directory.AddressOfNameOrdinals, nameCount, sizeof(WORD)))
        error = ArrayText("name ordinal array", directory.AddressOfNameOrdinals, nameCount) + outside;
    else if (!bytes.String(directory.Name, moduleName))
        error = "its export directory's module name (RVA " + HexRva(directory.Name) + ")" + outside;
    else
        return true;
    return false;
}

// The name pointer array's entry `i`, checked to name an entry of the address array that has an address.
bool ReadNamedExport(const LoadedImage &image, const IMAGE_EXPORT_DIRECTORY &directory, DWORD i, NamedExport &named,
                     std::string &error)
{
    const ImageBytes &bytes = image.bytes;
    const std::string which =
        "its export name " + std::to_string(i + 1) + " of " + std::to_string(directory.NumberOfNames);
    const DWORD nameRva = bytes.Item<DWORD>(directory.AddressOfNames, i);
    if (!bytes.String(nameRva, named.name)) {
        // String fails both for a start outside the image and for a missing NUL, so one byte is
        // tested at the RVA to tell which reason to report.
        error = which + " (RVA " + HexRva(nameRva) + ")" +
            (bytes.Holds(nameRva, 1, 1)
                 ? " does not end inside its image (SizeOfImage " + HexRva(image.headers.sizeOfImage) + ")"
                 : LiesOutside(image.headers));
        return false;
    }
    const WORD index = bytes.Item<WORD>(directory.AddressOfNameOrdinals, i);
    const std::string quoted = " (\"" + Escaped(named.name, 64) + "\")";
    // The index comes from the image, so it must be tested before it selects an address: with 16
    // functions, 15 is the last one accepted.
    if (index >= directory.NumberOfFunctions) {
        error = which + quoted + " has the address index " + std::to_string(index) + ", past the " +
            std::to_string(directory.NumberOfFunctions) + " entries of its export address array";
        return false;
    }
    // A forwarder's RVA lies in the export directory, inside the image too; GetProcAddress follows it.
    const DWORD functionRva = bytes.Item<DWORD>(directory.AddressOfFunctions, index);
    if (functionRva == 0 || !bytes.Holds(functionRva, 1, 1)) {
        error = which + quoted + " has its address at RVA " + HexRva(functionRva) +
            (functionRva == 0 ? ", none" : LiesOutside(image.headers));
        return false;
    }
    // The name ordinal array holds indices without the base: index 3 with a base of 1 gives
    // ordinal 4.
    named.ordinal = static_cast<WORD>(index + directory.Base);
    return true;
}

}  // namespace

// Use table only after true: a name that fails leaves the addresses and the earlier names already
// stored.
bool ReadExports(const LoadedImage &image, ExportTable &table, std::string &error)
{
    IMAGE_EXPORT_DIRECTORY directory;
    if (!ReadDirectory(image, directory, table.moduleName, error))
        return false;
    table.ordinalBase = directory.Base;
    table.addresses.clear();
    // Zero entries are kept, so that position i still stands for ordinal base + i.
    for (DWORD i = 0; i < directory.NumberOfFunctions; ++i)
        table.addresses.push_back(image.bytes.Item<DWORD>(directory.AddressOfFunctions, i));
    table.named.clear();
    for (DWORD i = 0; i < directory.NumberOfNames; ++i) {
        NamedExport named;
        if (!ReadNamedExport(image, directory, i, named, error))
            return false;
        table.named.push_back(named);
    }
    return true;
}

}  // namespace pe
