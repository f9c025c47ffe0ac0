// Bytes of a file or of a name, made fit for a terminal: pavscan quotes names and
// FFmpeg's messages, which may carry escape sequences that set a window's title or
// clear the screen.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII and well-formed UTF-8 from U+00A0 up stay as they are; every other byte reads as \xHH.
std::string TerminalText(std::string_view bytes);
