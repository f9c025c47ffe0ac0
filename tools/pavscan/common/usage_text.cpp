/*
 * Holds help text used by both builds, with the pixel limit taken from MaxPixels so that the words
 * follow the constant.
 */
#include "usage_text.h"

#include "input_limits.h"

const char StillReportUsage[] = "For a still image: the code, or the reason none was read, and each row's measured\n"
                                "colour, the palette colour it matched, the margin to the next-nearest colour (1\n"
                                "clear, 0 ambiguous) and whether the row is one colour.\n";

// The line break is fixed after "are", so a long `rest` lengthens the first line; the caller adds
// the final newline.
std::string PixelLimitUsage(const std::string &rest)
{
    return "Pictures of more than " + pavscan::Millions(pavscan::MaxPixels) + " million pixels" + rest +
        " are\nrefused before they are decoded";
}
