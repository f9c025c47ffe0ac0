#include "band_geometry_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A search places the band to about a tenth of a row and finds a code row's height to
// about 1%: finer differences are the fit's, not the presentation's.
constexpr double RowPrecision = 0.15, PitchPrecision = 0.02;

// A whole row (a bar's height, most often) within the search's precision, without
// decimals: "0", "60"; otherwise to a tenth: "12.5".
std::string RowNumber(double row)
{
    const bool whole = std::fabs(row - std::round(row)) < RowPrecision;
    return whole ? Decimal(std::round(row), 0) : Decimal(row, 1);
}

// Left 0 and right 0: the whole width, which names no columns.
bool Narrowed(const band::BandGeometry &at)
{
    return at.left != 0 || at.right != 0;
}

// "columns 32-223" or, written out, "columns 32 to 223"; right 0 goes as far as the
// picture does.
std::string Columns(const band::BandGeometry &at, const char *to)
{
    return at.right == 0 ? "from column " + std::to_string(at.left)
                         : "columns " + std::to_string(at.left) + to + std::to_string(at.right - 1);
}

// " (uneven)" where two scalers left the code rows uneven, the pitch their mean.
std::string Uneven(const band::BandGeometry &at)
{
    return at.UnevenPitch() ? " (uneven)" : "";
}

std::string Joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

std::string WhereTheBandWas(const band::BandGeometry &at)
{
    std::vector<std::string> parts;
    const bool scaled = std::fabs(at.pitch - 1) >= PitchPrecision, belowBar = RowNumber(at.top) != "0";
    // Unscaled to the search's precision and at the top, yet not read there: the numbers
    // are all there is to say.
    const bool onlyTheFit = !scaled && !belowBar && !Narrowed(at) && at.field == band::BandField::Whole;
    if (scaled || onlyTheFit || at.UnevenPitch())
        parts.push_back(Decimal(at.pitch, 2) + " pixels a row" + Uneven(at) + " from row " + RowNumber(at.top));
    else if (belowBar)
        parts.push_back("below a bar, from row " + RowNumber(at.top));
    if (Narrowed(at))
        parts.push_back(std::string(at.left > 0 ? "between bars" : "beside a bar") + ", " + Columns(at, " to "));
    if (at.field != band::BandField::Whole)
        parts.push_back(std::string("from one field of an interlaced picture (the ") + band::FieldName(at.field) +
                        " field)");
    return Joined(parts);
}

std::string Decimal(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // A band a hair above row 0 is at row 0: the sign of a value that rounds to nothing
    // says nothing.
    const bool zero = std::strspn(text + 1, "0.") == std::strlen(text + 1);
    return text + (text[0] == '-' && zero ? 1 : 0);
}

bool AtTheTopRows(const band::BandGeometry &at)
{
    // Lossy coding tilts a fit of a band at the top rows about its middle: through x264 at
    // crf 23 and 28 (presets medium to superfast), pitches up to 1.027 from rows down to
    // -0.18, each code row's centre at most 0.25 of a row from its own. Half a row is where
    // a reader of one-pixel rows would start to read a code row in its neighbour's.
    constexpr double HalfRow = 0.5;
    auto off = [&](int codeRow) { return std::fabs(at.top + (codeRow + 0.5) * (at.pitch - 1)); };
    return off(0) < HalfRow && off(band::BandRows - 1) < HalfRow && !Narrowed(at) && at.field == band::BandField::Whole;
}

band::BandGeometry Reported(const band::BandGeometry &at)
{
    return AtTheTopRows(at) ? band::BandGeometry{0, 1, 0, 0} : at;
}

std::string CompactGeometry(const band::BandGeometry &at)
{
    std::string text = "row " + Decimal(at.top, 2) + ", " + Decimal(at.pitch, 2) + " px/row" + Uneven(at);
    if (Narrowed(at))
        text += ", " + Columns(at, "-");
    return text;
}

std::string UnseenAtTheTop(const band::BandGeometry &at)
{
    return WhereTheBandWas(at) + ": a device that reads 16 one-pixel rows at the top will not see it";
}
