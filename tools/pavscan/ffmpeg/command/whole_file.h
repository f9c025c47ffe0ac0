// A results file written whole or not at all.
#pragma once

#include <string>

// `bytes` into a new file beside `path`, then renamed over it: a failed write leaves what was
// there, and a link at `path` is replaced rather than followed. Throws std::runtime_error
// ("cannot write: reason").
void WriteWholeFile(const std::string &path, const std::string &bytes);
