/*
 * Converts both ways with the system's converters, each called twice: once to measure, once to
 * fill.
 */
#include "wide_text.h"

#include <windows.h>

std::string Utf8(std::wstring_view text)
{
    const int size = static_cast<int>(text.size());
    // The size is passed explicitly, so no terminator is needed or counted. Empty text makes the
    // call return 0, which yields an empty string.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(length > 0 ? length : 0, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::wstring Utf16(std::string_view text)
{
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(length > 0 ? length : 0, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}
