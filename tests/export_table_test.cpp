// The DLL as a host sees it: the export directory, the imports, and the calling
// convention of every hook, read from the loaded module itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PavLum_DD7.h"
#include "image_exports.h"
#include "image_imports.h"
#include "plugin_hook.h"

namespace {

struct ExpectedExport {
    const char *name;
    WORD ordinal;
    int argumentCount;
};

// Written out here rather than taken from the header, so that a slip in either shows.
constexpr ExpectedExport ExpectedExports[] = {
    {"Pav_DD7PostInitialize", 1, 5},    {"Pav_DD7PreDeinitialize", 2, 5},    {"Pav_DD7PreStart", 3, 5},
    {"Pav_DD7PostStart", 4, 5},         {"Pav_DD7PreQueue", 5, 8},           {"Pav_DD7PostQueue", 6, 5},
    {"Pav_DD7PreDisplay", 7, 5},        {"Pav_DD7PostDisplay", 8, 5},        {"Pav_DD7PrePause", 9, 5},
    {"Pav_DD7PostPause", 10, 5},        {"Pav_DD7Configure", 11, 5},         {"Pav_DD7InterlaceStart", 12, 2},
    {"Pav_DD7InterlaceStop", 13, 2},    {"Pav_DD7InterlaceReversed", 14, 3}, {"Pav_DD7PreDisplayRect", 15, 0},
    {"Pav_DD7PostInitializeEx", 16, 5},
};

#if defined(__x86_64__)
constexpr WORD ThisMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD ThisMachine = IMAGE_FILE_MACHINE_I386;
#endif

const std::set<std::string> SystemDlls = {"kernel32.dll", "user32.dll", "gdi32.dll",
                                          "msvcrt.dll",   "ntdll.dll",  "advapi32.dll"};

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class ExportTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA("PavLum_DD7.dll");
        ASSERT_NE(module, nullptr) << "LoadLibrary failed, error " << GetLastError();
        std::string error;
        ASSERT_TRUE(pe::ReadLoadedImage(module, image, error)) << error;
    }
    void TearDown() override
    {
        if (module != nullptr)
            FreeLibrary(module);
    }

    HMODULE module = nullptr;
    pe::LoadedImage image;
};

TEST_F(ExportTable, ExportDirectoryNamesTheModuleAndExactlyTheHooksAtTheirOrdinals)
{
    // The DLL is of this test program's own kind: PE32 for x86, PE32+ for x64.
    EXPECT_EQ(image.headers.pe32Plus, sizeof(void *) == 8);
    EXPECT_EQ(image.headers.machine, ThisMachine);

    pe::ExportTable exports;
    std::string error;
    ASSERT_TRUE(pe::ReadExports(image, exports, error)) << error;
    EXPECT_EQ(exports.moduleName, "PavLum_DD7.dll");
    EXPECT_EQ(exports.ordinalBase, 1u);

    std::map<std::string, WORD> found;
    for (const pe::NamedExport &named : exports.named)
        found[named.name] = named.ordinal;

    std::map<std::string, WORD> expected;
    for (const ExpectedExport &hook : ExpectedExports)
        expected[hook.name] = hook.ordinal;
    EXPECT_EQ(found, expected);

    // No export by ordinal alone: every filled slot of the address table has a name.
    std::set<WORD> named;
    for (const auto &entry : found)
        named.insert(entry.second);
    for (std::size_t i = 0; i < exports.addresses.size(); ++i) {
        const bool filled = exports.addresses[i] != 0;
        EXPECT_TRUE(!filled || named.count(static_cast<WORD>(i + exports.ordinalBase)))
            << "unnamed export at ordinal " << i + 1;
    }
}

TEST_F(ExportTable, EachHookResolvesToTheSameAddressByNameAndByOrdinal)
{
    for (const ExpectedExport &hook : ExpectedExports) {
        FARPROC byName = GetProcAddress(module, hook.name);
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(hook.ordinal));
        ASSERT_NE(byName, nullptr) << hook.name;
        EXPECT_EQ(byName, byOrdinal) << hook.name;
    }
}

TEST_F(ExportTable, ImportsOnlyWindowsSystemDlls)
{
    std::vector<pe::ImportedDll> imports;
    std::string error;
    ASSERT_TRUE(pe::ReadImports(image, imports, error)) << error;
    for (const pe::ImportedDll &dll : imports)
        EXPECT_TRUE(SystemDlls.count(Lowercase(dll.name))) << dll.name;
    EXPECT_GT(imports.size(), 0u);
    const IMAGE_DATA_DIRECTORY *delayed = image.headers.Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    EXPECT_TRUE(delayed == nullptr || delayed->VirtualAddress == 0);
}

TEST_F(ExportTable, CarriesAVersionResource)
{
    HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16) /* RT_VERSION */);
    ASSERT_NE(version, nullptr);
    const auto *block = static_cast<const BYTE *>(LockResource(LoadResource(module, version)));
    ASSERT_NE(block, nullptr);
    // VS_VERSIONINFO: length, value length, type, L"VS_VERSION_INFO", padding, VS_FIXEDFILEINFO.
    const auto *fixed = reinterpret_cast<const VS_FIXEDFILEINFO *>(block + 40);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The version resource and the header's version macros come from one project version.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), static_cast<WORD>(PAVLUM_DD7_VERSION_MAJOR));
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), static_cast<WORD>(PAVLUM_DD7_VERSION_MINOR));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), static_cast<WORD>(PAVLUM_DD7_VERSION_PATCH));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    // The strings a host author reads in the file's properties, the version and the copyright among them.
    const DWORD size = static_cast<DWORD>(SizeofResource(module, version));
    const std::vector<BYTE> copy(block, block + size);
    const auto text = [&copy](const std::wstring &name) {
        void *value = nullptr;
        UINT length = 0;
        const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
        if (!VerQueryValueW(copy.data(), path.c_str(), &value, &length) || length == 0)
            return std::string();
        const std::wstring wide(static_cast<const wchar_t *>(value));
        return std::string(wide.begin(), wide.end());  // the strings are ASCII
    };
    EXPECT_EQ(text(L"FileVersion"), std::string(PAVLUM_DD7_VERSION_TEXT) + ".0");
    EXPECT_EQ(text(L"LegalCopyright").rfind("Copyright (c) ", 0), 0u) << text(L"LegalCopyright");
}

#if defined(__i386__)
// Pushes the arguments (last first), calls `hook` and reports how many argument bytes
// were still on the stack when it returned. A cdecl callee leaves all of them to the caller.
std::uint32_t ArgumentBytesLeftByCallee(FARPROC hook, const std::vector<std::uint32_t> &arguments)
{
    const std::uint32_t count = static_cast<std::uint32_t>(arguments.size());
    std::uint32_t left;
    // The count is read before the first push, while stack-relative operands still hold.
    asm volatile("movl %%esp, %%esi\n\t"
                 "movl %[count], %%ecx\n\t"
                 "jecxz 2f\n\t"
                 "1:\n\t"
                 "pushl -4(%[arguments],%%ecx,4)\n\t"
                 "loop 1b\n\t"
                 "2:\n\t"
                 "call *%[hook]\n\t"
                 "movl %%esi, %%edx\n\t"
                 "subl %%esp, %%edx\n\t"
                 "movl %%esi, %%esp\n\t"
                 : "=&d"(left)
                 : [count] "m"(count), [arguments] "D"(arguments.data()), [hook] "b"(hook)
                 : "eax", "ecx", "esi", "memory", "cc");
    return left;
}
#endif

TEST_F(ExportTable, EveryHookLeavesItsArgumentsForTheCallerToRemove)
{
#if !defined(__i386__)
    GTEST_SKIP() << "x64 has one calling convention, in which the caller always removes the arguments";
#else
    // Zeros: slot 0, null surfaces and a null value to clear, so the hooks that would
    // signal refuse at once; the interlace hooks get option 1, which they refuse.
    for (const ExpectedExport &hook : ExpectedExports) {
        std::vector<std::uint32_t> arguments(hook.argumentCount, 0);
        if (hook.ordinal == 12 || hook.ordinal == 13)
            arguments[1] = 1;
        EXPECT_EQ(ArgumentBytesLeftByCallee(GetProcAddress(module, hook.name), arguments), 4u * hook.argumentCount)
            << hook.name;
    }
    EXPECT_EQ(
        ArgumentBytesLeftByCallee(GetProcAddress(module, "Pav_DD7PreDisplayRect"), std::vector<std::uint32_t>(9, 7)),
        36u);
#endif
}

TEST_F(ExportTable, HooksThatDoNothingAnswerOkForAnyArguments)
{
    const char *const doNothing[] = {"Pav_DD7PreStart", "Pav_DD7PostQueue", "Pav_DD7PreDisplay", "Pav_DD7PostPause",
                                     "Pav_DD7Configure"};
    auto *bogus = reinterpret_cast<IDirectDrawSurface7 *>(static_cast<std::uintptr_t>(0xDEADBEEF));
    for (const char *name : doNothing) {
        auto hook = ResolveHook<PavLifeCycleHook>(module, name);
        EXPECT_EQ(hook(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, bogus, bogus), static_cast<uint32_t>(ResultOk)) << name;
        EXPECT_EQ(hook(0, 7, 0, nullptr, nullptr), static_cast<uint32_t>(ResultOk)) << name;
    }
    auto rect = ResolveHook<uint32_t(__cdecl *)(uint32_t, uint32_t, uint32_t)>(module, "Pav_DD7PreDisplayRect");
    EXPECT_EQ(rect(1, 2, 3), static_cast<uint32_t>(ResultOk));
    EXPECT_EQ(ResolveHook<PavPreDisplayRectHook>(module, "Pav_DD7PreDisplayRect")(), static_cast<uint32_t>(ResultOk));
}

TEST_F(ExportTable, PreQueueClearsTheHostsValueOnlyWhenGivenOne)
{
    auto preQueue = ResolveHook<PavPreQueueHook>(module, "Pav_DD7PreQueue");
    const uint32_t values[] = {1, 0x12345678, 0xFFFFFFFF};
    for (uint32_t start : values) {
        uint32_t guarded[3] = {0xA5A5A5A5, start, 0x5A5A5A5A};
        EXPECT_EQ(preQueue(9, 9, 9, 9, 9, 9, 9, &guarded[1]), static_cast<uint32_t>(ResultOk));
        EXPECT_EQ(guarded[1], 0u);
        EXPECT_EQ(guarded[0], 0xA5A5A5A5u);
        EXPECT_EQ(guarded[2], 0x5A5A5A5Au);
    }
    EXPECT_EQ(preQueue(9, 9, 9, 9, 9, 9, 9, nullptr), static_cast<uint32_t>(ResultOk));
}

TEST_F(ExportTable, BothInitialisingHooksCheckTheSlotUnsigned)
{
    const struct {
        uint32_t slot;
        uint32_t result;
    } cases[] = {
        {0, ResultOk}, {3, ResultOk}, {4, ResultBadSlot}, {0x80000000, ResultBadSlot}, {0xFFFFFFFF, ResultBadSlot}};
    for (const char *name : {"Pav_DD7PostInitialize", "Pav_DD7PostInitializeEx"}) {
        auto initialize = ResolveHook<PavLifeCycleHook>(module, name);
        for (const auto &c : cases)
            EXPECT_EQ(initialize(0, c.slot, 0, nullptr, nullptr), c.result) << name << " slot " << c.slot;
    }
}

}  // namespace
