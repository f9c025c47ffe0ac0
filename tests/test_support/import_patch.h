// Sends one entry of this test program's import table through a replacement while the
// object lives. The signallers are linked into the program, so their calls to system
// DLLs pass through the same entries; calls made inside the system DLLs do not.
#ifndef TESTS_SUPPORT_IMPORT_PATCH_H
#define TESTS_SUPPORT_IMPORT_PATCH_H

#include <windows.h>

namespace testsupport {

class ImportPatch {
public:
    // `dll` as the import table names it, case ignored, e.g. "user32.dll"; `replacement`
    // a function of the same type as the one it stands in for.
    template <typename Function>
    ImportPatch(const char *dll, const char *function, Function replacement)
        : ImportPatch(dll, function, reinterpret_cast<ULONG_PTR>(replacement))
    {
    }
    ~ImportPatch();
    ImportPatch(const ImportPatch &) = delete;
    ImportPatch &operator=(const ImportPatch &) = delete;

    // False, with nothing changed, when the entry is not found or cannot be written.
    bool Active() const { return slot_ != nullptr; }

    // What the entry held before: the function to hand each call on to.
    template <typename Function>
    Function Original() const
    {
        return reinterpret_cast<Function>(original_);
    }

private:
    ImportPatch(const char *dll, const char *function, ULONG_PTR replacement);

    IMAGE_THUNK_DATA *slot_ = nullptr;
    ULONG_PTR original_ = 0;
};

}  // namespace testsupport

#endif
