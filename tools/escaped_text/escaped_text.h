// Text from a file or a DLL shown in a one-line message: every byte that is not
// printable ASCII as \xNN, so that the message stays one line and shows what is there.
#pragma once

#include <cstddef>
#include <string>

// "PostStart 0\x00"; a backslash as \\ and a double quote as \". Past `maxBytes` bytes of
// `text` the rest is left off and "..." follows.
std::string Escaped(const std::string &text, std::size_t maxBytes = 120);

// True for the bytes a scenario line may not hold: 0x00 to 0x1F and 0x7F.
inline bool IsControlByte(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}
