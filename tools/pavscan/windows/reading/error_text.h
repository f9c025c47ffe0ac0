// One line of words for a Windows error code, for pavscan's messages.
#pragma once

#include <windows.h>

#include <string>

// The system's text for a Win32 error code, e.g. "The system cannot find the file specified."
std::string Win32ErrorText(DWORD error);

// Words for an HRESULT that WIC returned, with its number: WIC's own codes have no
// system text.
std::string HresultText(HRESULT result);
