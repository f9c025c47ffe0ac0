// TerminalText: what stays as it is, what is written \xHH, and, over random bytes, that
// its output is always printable UTF-8 from which the input can be read back.
#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

#include "terminal_text.h"

namespace {

using namespace std::string_literals;  // for embedded NULs

TEST(TerminalText, KeepsPrintableTextAndWritesEveryOtherByteAsHex)
{
    const struct {
        const char *what;
        std::string bytes, text;
    } cases[] = {
        {"empty", "", ""},
        {"printable ASCII, backslash included", " az~\\x41 C:\\Videos\\a.mkv", " az~\\x41 C:\\Videos\\a.mkv"},
        {"screen clearing", "seg\x1b[2J.ts", "seg\\x1b[2J.ts"},
        {"title setting with a bell", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"NUL, tab, line ends", "a\0b\tc\nd\re"s, "a\\x00b\\x09c\\x0ad\\x0de"},
        {"DEL",
         "a\x7f"
         "b",
         "a\\x7fb"},
        {"C1 controls: NEL, CSI, APC", "\xc2\x85\xc2\x9b\xc2\x9f", "\\xc2\\x85\\xc2\\x9b\\xc2\\x9f"},
        {"U+00A0 and up stay",
         "\xc2\xa0"
         "caf\xc3\xa9",
         "\xc2\xa0"
         "caf\xc3\xa9"},
        {"CJK", "\xe4\xbf\xa1\xe5\x8f\xb7\xe5\xb8\xaf.png", "\xe4\xbf\xa1\xe5\x8f\xb7\xe5\xb8\xaf.png"},
        {"four bytes, up to U+10FFFF", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
        {"Latin-1, not UTF-8", "caf\xe9", "caf\\xe9"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "a\\x80b"},
        {"lead byte at the end", "a\xc3", "a\\xc3"},
        {"lead byte before ASCII", "\xc3(", "\\xc3("},
        {"cut-off sequence before a whole one", "\xe4\xbf\xe4\xbf\xa1", "\\xe4\\xbf\xe4\xbf\xa1"},
        {"overlong forms", "\xc0\xaf\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xaf",
         "\\xc0\\xaf\\xc1\\xbf\\xe0\\x80\\xaf\\xf0\\x80\\x80\\xaf"},
        {"overlong C1 control", "\xe0\x82\x9b", "\\xe0\\x82\\x9b"},
        {"surrogates", "\xed\xa0\x80\xed\xbf\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf"},
        {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80\x80\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80\\x80\\x80"},
        {"five- and six-byte forms, FE, FF", "\xf8\x88\x80\x80\x80\xfc\xfe\xff",
         "\\xf8\\x88\\x80\\x80\\x80\\xfc\\xfe\\xff"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TerminalText(c.bytes), c.text) << c.what;
        EXPECT_EQ(TerminalText(c.text), c.text) << c.what << ": written again, it stays";
    }
}

// The code points of `text` as glibc's decoder reads UTF-8; false where it is not UTF-8.
bool DecodeUtf8(const std::string &text, std::u32string &codePoints)
{
    const iconv_t decoder = iconv_open("UTF-32LE", "UTF-8");
    if (decoder == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char> out(text.size() * 4 + 4);
    char *from = const_cast<char *>(text.data()), *to = out.data();
    std::size_t fromLeft = text.size(), toLeft = out.size();
    const bool whole = iconv(decoder, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(decoder);
    codePoints.clear();
    for (const char *at = out.data(); at + 4 <= to; at += 4) {
        const auto byte = [at](int i) { return static_cast<char32_t>(static_cast<unsigned char>(at[i])); };
        codePoints += static_cast<char32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    }
    return whole;
}

// The \xHH escapes read back as bytes.
std::string Unescaped(const std::string &text)
{
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\\x") == 0 && at + 4 <= text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
            at += 3;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

TEST(TerminalText, RandomBytesComeOutAsPrintableUtf8ThatReadsBack)
{
    std::minstd_rand random(11);
    // Bytes weighted towards the lead and continuation bytes of UTF-8, so that whole
    // sequences, cut-off ones and broken ones all turn up.
    const std::string alphabet = "az \x1b\x07\x7f\x80\x85\x9b\xa0\xbf\xc0\xc2\xc3\xdf\xe0\xe4\xed\xef\xf0\xf4\xf5\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 24, '\0');
        for (char &byte : bytes)
            byte = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        if (bytes.find('\\') != std::string::npos)
            continue;  // a backslash of the input would read back as the start of an escape
        const std::string text = TerminalText(bytes);

        std::u32string codePoints;
        ASSERT_TRUE(DecodeUtf8(text, codePoints)) << testing::PrintToString(bytes) << " -> " << text;
        for (const char32_t codePoint : codePoints)
            ASSERT_TRUE((codePoint >= 0x20 && codePoint < 0x7f) || codePoint >= 0xa0)
                << testing::PrintToString(bytes) << " -> " << text << ": U+" << std::hex
                << static_cast<unsigned>(codePoint);
        EXPECT_EQ(Unescaped(text), bytes) << text;
        EXPECT_EQ(TerminalText(text), text) << testing::PrintToString(bytes);
    }
}

}  // namespace
