/*
 * Turns Windows error codes into words for messages. An HRESULT is looked up in a fixed table of
 * WIC codes first and in the system's message table second, while a Win32 code goes straight to
 * the system. When neither has words, the bare number stands in, so the result is never empty.
 */
#include "error_text.h"

#include <wincodec.h>

#include <cstdio>

#include "wide_text.h"

namespace {

// Null means the code is not in this table, which sends HresultText on to SystemText.
const char *WicErrorWords(HRESULT result)
{
    switch (result) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
        return "no decoder knows this format";
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
        return "unknown image format";
    case WINCODEC_ERR_UNSUPPORTEDVERSION:
        return "unsupported version of the format";
    case WINCODEC_ERR_BADHEADER:
        return "bad header";
    case WINCODEC_ERR_BADIMAGE:
        return "bad image data";
    case WINCODEC_ERR_BADSTREAMDATA:
        return "bad stream data";
    case WINCODEC_ERR_FRAMEMISSING:
        return "no image in the file";
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
        return "unsupported pixel format";
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
        return "unsupported operation";
    case WINCODEC_ERR_IMAGESIZEOUTOFRANGE:
        return "image size out of range";
    case WINCODEC_ERR_VALUEOUTOFRANGE:
        return "a value out of range";
    case WINCODEC_ERR_STREAMREAD:
        return "the file could not be read";
    case WINCODEC_ERR_INTERNALERROR:
        return "internal error of the decoder";
    default:
        return nullptr;
    }
}

// FormatMessage's text in UTF-8 without its line end, or empty when the system has none.
// Asked for in UTF-16: the ANSI code page's text would not be UTF-8.
std::string SystemText(DWORD code)
{
    wchar_t *text = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text and store its address in `text`, hence
    // the cast and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 as they are, since
    // no arguments are passed. On failure the length is 0 and `text` stays null, which gives an
    // empty string.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string words = Utf8(std::wstring_view(text ? text : L"", length));
    LocalFree(text);
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' '))
        words.pop_back();
    return words;
}

}  // namespace

std::string Win32ErrorText(DWORD error)
{
    const std::string words = SystemText(error);
    return words.empty() ? "Windows error " + std::to_string(error) : words;
}

std::string HresultText(HRESULT result)
{
    const char *wicWords = WicErrorWords(result);
    std::string words = wicWords ? wicWords : SystemText(static_cast<DWORD>(result));
    // "0x", eight digits and the terminator take 11 of the 16 characters.
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(result));
    // For 0x80070002 this gives the system's words followed by " (0x80070002)"; a code without
    // words gives "error 0x...".
    return words.empty() ? std::string("error ") + number : words + " (" + number + ")";
}
