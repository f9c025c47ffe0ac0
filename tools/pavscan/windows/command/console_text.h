// pavscan's UTF-8 text on a standard stream: a console shows it whatever its code page,
// and a file or a pipe gets the UTF-8 bytes.
#pragma once

#include <cstdio>
#include <string>

void WriteText(std::FILE *stream, const std::string &utf8);
