/*
 * Quotes text for JSON byte by byte; bytes from 0x80 up pass unchanged, so UTF-8 stays UTF-8.
 */
#include "json_text.h"

#include <cstdio>

std::string JsonQuoted(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminator fit.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
