// Text put into pavscan's HTML report: names escaped so that no byte of them opens markup,
// and pictures as Base64.
#include <gtest/gtest.h>

#include <string>

#include "html_text.h"

namespace {

TEST(HtmlText, EscapesEveryCharacterThatOpensOrClosesMarkup)
{
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"recording.mkv", "recording.mkv"},
        {"<script>alert(1)</script>.mkv", "&lt;script&gt;alert(1)&lt;/script&gt;.mkv"},
        {"a\" onmouseover=\"x.mkv", "a&quot; onmouseover=&quot;x.mkv"},
        {"it's & more", "it&#39;s &amp; more"},
        {"&amp;", "&amp;amp;"},
        {"caf\xc3\xa9 \xe2\x86\x92 \\x01", "caf\xc3\xa9 \xe2\x86\x92 \\x01"},  // UTF-8 and escaped bytes as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlEscaped(c.text), c.escaped) << c.text;
}

TEST(HtmlText, WritesBase64AsRfc4648Does)
{
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x89PNG\r\n\x1a\n\0\xff\xfe", 11), "iVBORw0KGgoA//4="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Base64(c.bytes), c.text) << c.text;
}

}  // namespace
