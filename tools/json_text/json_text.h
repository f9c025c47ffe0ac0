// Text as a JSON string, for the tools' JSON Lines output.
#pragma once

#include <string>

// `text` in double quotes, with quotes, backslashes and control characters escaped.
std::string JsonQuoted(const std::string &text);
