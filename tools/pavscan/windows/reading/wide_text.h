// Between the system's UTF-16 and the UTF-8 of pavscan's messages.
#pragma once

#include <string>
#include <string_view>

// An unpaired surrogate, which a file name may hold, becomes U+FFFD.
std::string Utf8(std::wstring_view text);
std::wstring Utf16(std::string_view text);
