// Makes copies of a DLL, each with its export table damaged in one named way, for
// pavhost's test that such a plug-in is refused in one line rather than crashing the host.
//   pav_damage_exports SOURCE.dll TARGET.dll DAMAGE [TARGET.dll DAMAGE ...]
// Each damage points one field of the export table past the end of the image
// (SizeOfImage in the optional header), or makes a count or an index that a walk without
// bounds checks would follow out of it. The file's other bytes are copied unchanged.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The file's bytes; its 16- and 32-bit little-endian fields are read and written only
// where the caller has checked the offset (Has, or an offset from FileOffset).
class Image {
public:
    explicit Image(Bytes bytes) : bytes_(std::move(bytes)) {}

    bool Has(std::size_t offset, std::size_t size) const
    {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    DWORD Read32(std::size_t offset) const
    {
        DWORD value;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }
    void Write32(std::size_t offset, DWORD value) { std::memcpy(bytes_.data() + offset, &value, sizeof value); }
    WORD Read16(std::size_t offset) const
    {
        WORD value;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }
    void Write16(std::size_t offset, WORD value) { std::memcpy(bytes_.data() + offset, &value, sizeof value); }
    const Bytes &AllBytes() const { return bytes_; }

private:
    Bytes bytes_;
};

struct Layout {
    std::size_t nt;           // file offset of the NT headers
    std::size_t exportEntry;  // file offset of the export directory's data directory entry
    DWORD sizeOfImage;
    std::size_t sections;  // file offset of the section table
    WORD sectionCount;
};

static_assert(offsetof(IMAGE_OPTIONAL_HEADER32, SizeOfImage) == offsetof(IMAGE_OPTIONAL_HEADER64, SizeOfImage));

bool ReadLayout(const Image &image, Layout &layout, std::string &error)
{
    if (!image.Has(0, sizeof(IMAGE_DOS_HEADER)) || image.Read16(0) != IMAGE_DOS_SIGNATURE) {
        error = "not an MZ file";
        return false;
    }
    // The file header and SizeOfImage sit at the same offsets in PE32 and PE32+; the data
    // directories follow the optional header's fields of pointer size.
    layout.nt = image.Read32(offsetof(IMAGE_DOS_HEADER, e_lfanew));
    const std::size_t optional = layout.nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
    const WORD magic = image.Has(layout.nt, sizeof(IMAGE_NT_HEADERS64)) && image.Read32(layout.nt) == IMAGE_NT_SIGNATURE
        ? image.Read16(optional + offsetof(IMAGE_OPTIONAL_HEADER32, Magic))
        : 0;
    std::size_t directories = 0;
    if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        directories = optional + offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        directories = optional + offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
    else {
        error = "not a PE file";
        return false;
    }
    layout.exportEntry = directories + IMAGE_DIRECTORY_ENTRY_EXPORT * sizeof(IMAGE_DATA_DIRECTORY);
    layout.sizeOfImage = image.Read32(optional + offsetof(IMAGE_OPTIONAL_HEADER32, SizeOfImage));
    const WORD optionalSize = image.Read16(layout.nt + offsetof(IMAGE_NT_HEADERS32, FileHeader.SizeOfOptionalHeader));
    layout.sections = optional + optionalSize;
    layout.sectionCount = image.Read16(layout.nt + offsetof(IMAGE_NT_HEADERS32, FileHeader.NumberOfSections));
    if (!image.Has(layout.sections, std::size_t{layout.sectionCount} * sizeof(IMAGE_SECTION_HEADER))) {
        error = "the section table lies past the end of the file";
        return false;
    }
    return true;
}

// The file offset that holds `size` bytes at `rva`, or false when no section's raw data does.
bool FileOffset(const Image &image, const Layout &layout, DWORD rva, DWORD size, std::size_t &offset)
{
    for (WORD i = 0; i < layout.sectionCount; ++i) {
        const std::size_t header = layout.sections + std::size_t{i} * sizeof(IMAGE_SECTION_HEADER);
        const DWORD address = image.Read32(header + offsetof(IMAGE_SECTION_HEADER, VirtualAddress));
        const DWORD rawSize = image.Read32(header + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData));
        const DWORD rawOffset = image.Read32(header + offsetof(IMAGE_SECTION_HEADER, PointerToRawData));
        if (rva >= address && std::uint64_t{rva} - address + size <= rawSize) {
            offset = std::size_t{rawOffset} + (rva - address);
            return image.Has(offset, size);
        }
    }
    return false;
}

// Field offsets inside IMAGE_EXPORT_DIRECTORY.
constexpr std::size_t FunctionCountField = offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfFunctions);
constexpr std::size_t NameCountField = offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfNames);
constexpr std::size_t FunctionsField = offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfFunctions);
constexpr std::size_t NamesField = offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfNames);
constexpr std::size_t OrdinalsField = offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfNameOrdinals);

const char *const Damages[] = {
    "directory-outside",       // the data directory's RVA past SizeOfImage
    "directory-too-long",      // the RVA inside, its size running past SizeOfImage
    "names-outside",           // the name pointer array past SizeOfImage
    "ordinals-outside",        // the name ordinal array past SizeOfImage
    "functions-outside",       // the address array past SizeOfImage
    "name-outside",            // the first name's RVA past SizeOfImage
    "name-count-wraps",        // 4 * NumberOfNames wraps round 32 bits to 4
    "ordinal-past-functions",  // the first name's ordinal index past the address array
};

bool Damage(Image &image, const std::string &damage, std::string &error)
{
    Layout layout;
    if (!ReadLayout(image, layout, error))
        return false;
    const DWORD outside = layout.sizeOfImage + 0x1000;
    const DWORD directoryRva = image.Read32(layout.exportEntry);
    if (damage == "directory-outside") {
        image.Write32(layout.exportEntry, outside);
        return true;
    }
    if (damage == "directory-too-long") {
        image.Write32(layout.exportEntry + 4, layout.sizeOfImage - directoryRva + 1);
        return true;
    }
    std::size_t directory = 0;
    if (!FileOffset(image, layout, directoryRva, sizeof(IMAGE_EXPORT_DIRECTORY), directory)) {
        error = "the export directory is not in the file";
        return false;
    }
    const std::size_t field = damage == "names-outside" ? NamesField
        : damage == "ordinals-outside"                  ? OrdinalsField
        : damage == "functions-outside"                 ? FunctionsField
                                                        : 0;
    if (field != 0) {
        image.Write32(directory + field, outside);
        return true;
    }
    if (damage == "name-count-wraps") {
        image.Write32(directory + NameCountField, 0x40000001);
        return true;
    }
    if (damage == "name-outside") {
        std::size_t names = 0;
        if (!FileOffset(image, layout, image.Read32(directory + NamesField), 4, names)) {
            error = "the name pointer array is not in the file";
            return false;
        }
        image.Write32(names, outside);
        return true;
    }
    if (damage == "ordinal-past-functions") {
        std::size_t ordinals = 0;
        if (!FileOffset(image, layout, image.Read32(directory + OrdinalsField), 2, ordinals)) {
            error = "the name ordinal array is not in the file";
            return false;
        }
        image.Write16(ordinals, static_cast<WORD>(image.Read32(directory + FunctionCountField)));
        return true;
    }
    error = "unknown damage \"" + damage + "\"; one of:";
    for (const char *known : Damages)
        error += std::string(" ") + known;
    return false;
}

}  // namespace

// All the copies in one run: one Wine start rather than one for each.
int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: pav_damage_exports SOURCE.dll TARGET.dll DAMAGE [TARGET.dll DAMAGE ...]\n");
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary | std::ios::ate);
    const std::streamoff size = source ? static_cast<std::streamoff>(source.tellg()) : 0;
    Bytes bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    source.seekg(0);
    if (bytes.empty() || !source.read(reinterpret_cast<char *>(bytes.data()), size)) {
        std::fprintf(stderr, "pav_damage_exports: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int pair = 2; pair + 1 < argc; pair += 2) {
        const char *targetPath = argv[pair], *damage = argv[pair + 1];
        Image image{Bytes(bytes)};
        std::string error;
        if (!Damage(image, damage, error)) {
            std::fprintf(stderr, "pav_damage_exports: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        std::ofstream target(targetPath, std::ios::binary | std::ios::trunc);
        target.write(reinterpret_cast<const char *>(image.AllBytes().data()),
                     static_cast<std::streamsize>(image.AllBytes().size()));
        target.close();
        if (!target) {
            std::fprintf(stderr, "pav_damage_exports: cannot write %s\n", targetPath);
            return 1;
        }
    }
    return 0;
}
