// Text put into an HTML page: a name from the command line, a difference's words, a picture's bytes.
#pragma once

#include <string>
#include <string_view>

// `text` as it reads in an element or a quoted attribute: & < > " and ' as character
// references, every other byte as it is.
std::string HtmlEscaped(std::string_view text);

// `bytes` in Base64 (RFC 4648, padded with =), as a data: URI carries them.
std::string Base64(std::string_view bytes);
