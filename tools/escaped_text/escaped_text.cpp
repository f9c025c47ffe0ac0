/*
 * Copies text byte by byte into printable ASCII, up to a limit.
 */
#include "escaped_text.h"

#include <cstdio>

std::string Escaped(const std::string &text, std::size_t maxBytes)
{
    std::string escaped;
    // The limit counts bytes of the input; the result can be four times as long, plus the dots.
    const std::size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\' || byte == '"') {
            escaped += '\\';
            escaped += static_cast<char>(byte);
        } else if (IsControlByte(byte) || byte >= 0x80) {
            // A backslash, x, two digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            escaped += hex;
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    if (shown < text.size())
        escaped += "...";
    return escaped;
}
