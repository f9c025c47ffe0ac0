#include "terminal_text.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` when it encodes a
// code point from U+00A0 up; 0 otherwise. Overlong forms, surrogates and code points
// past U+10FFFF are not well-formed.
std::size_t KeptSequenceLength(std::string_view text)
{
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xf8 ? 0 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || length > text.size())
        return 0;
    char32_t codePoint = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (next & 0x3f);
    }
    constexpr char32_t Least[] = {0, 0, 0xa0, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    return codePoint >= Least[length] && codePoint <= 0x10ffff && !surrogate ? length : 0;
}

}  // namespace

std::string TerminalText(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        const std::size_t kept = byte >= 0x20 && byte < 0x7f ? 1 : KeptSequenceLength(bytes.substr(at));
        if (kept > 0) {
            text.append(bytes.substr(at, kept));
            at += kept;
        } else {
            text += {'\\', 'x', Hex[byte >> 4], Hex[byte & 0xf]};
            ++at;
        }
    }
    return text;
}
