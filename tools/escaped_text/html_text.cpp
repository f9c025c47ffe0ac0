/*
 * Writes text and bytes in forms an HTML page can hold: markup characters become references,
 * looked up in a small table, and binary data becomes Base64 text.
 */
#include "html_text.h"

#include <cstdint>

namespace {

struct Reference {
    char character;
    const char *text;
};

const Reference References[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"},
};

const char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string HtmlEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the & of a reference just written is not itself escaped: "a<b"
    // gives "a&lt;b".
    for (const char character : text) {
        const char *reference = nullptr;
        for (const Reference &known : References)
            if (known.character == character)
                reference = known.text;
        if (reference != nullptr)
            escaped += reference;
        else
            escaped += character;
    }
    return escaped;
}

std::string Base64(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t taken = bytes.size() - at < 3 ? bytes.size() - at : 3;
        std::uint32_t group = 0;
        // Bytes past the end count as zero, so a short last group still fills 24 bits.
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        // A group of n bytes gives n + 1 digits, then padding: "M" (0x4D) has digits 19 and 16, so
        // "TQ==".
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += digit <= taken ? Base64Digits[group >> (18 - 6 * digit) & 63u] : '=';
    }
    return text;
}
