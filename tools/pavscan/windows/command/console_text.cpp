#include "console_text.h"

#include <windows.h>

#include <io.h>

#include "wide_text.h"

void WriteText(std::FILE *stream, const std::string &utf8)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) {
        std::fputs(utf8.c_str(), stream);
        return;
    }
    // The console takes UTF-16 as it is; narrow text would go through its code page.
    std::fflush(stream);
    const std::wstring wide = Utf16(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}
